#pragma once
// Keeps every canvas class that a data file may name linked into the program, so that the data loader
// can make it by name. The game's initGame and the content lint call it.

void linkCanvasClasses();
