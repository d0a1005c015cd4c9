// Stand-ins for operations of play that the screens and rewards call, until they land.

#include "game/canvas/Tumbelo4Canvas.h"

void Tumbelo4Canvas::ShowInventoryPowerups(bool) {
}

void Tumbelo4Canvas::ShowPauseMeter(bool) {
}

int Tumbelo4Canvas::GetPuzzleHighscore() {
    return 0;
}

void Tumbelo4Canvas::ShowPuzzleSolution() {
}

int Tumbelo4Canvas::boardBlockCode(int, int) {
    return -1;
}
