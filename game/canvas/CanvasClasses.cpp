#include "game/canvas/CanvasClasses.h"

void linkCanvasClasses() {}
