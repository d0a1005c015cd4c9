#pragma once
// Keeps every engine class that a data file may name linked into the program, so that the data loader
// can make it by name: a class's record is in the program only when something calls into its object
// file. The game's initGame and the content lint call it.

namespace sprite {

void linkEngineClasses();

}  // namespace sprite
