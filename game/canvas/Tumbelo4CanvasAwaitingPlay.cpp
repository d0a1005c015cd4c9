// Stand-ins for playing a level, which is being built beside the dispatcher; each does nothing harmful
// until the real one replaces it.

#include "game/canvas/Tumbelo4Canvas.h"

void Tumbelo4Canvas::startGame(int, int, int) {
}

void Tumbelo4Canvas::restartLevel() {
}

void Tumbelo4Canvas::showGameOver(bool) {
}

void Tumbelo4Canvas::togglepause() {
}

void Tumbelo4Canvas::PopulatePowerupTray() {
}

void Tumbelo4Canvas::SetLevelParameters() {
}

void Tumbelo4Canvas::ResetGrid(bool) {
}

void Tumbelo4Canvas::HideAllBlocks() {
}

void Tumbelo4Canvas::stopAllBlocks() {
}

void Tumbelo4Canvas::RandomizeSliderDirections() {
}

void Tumbelo4Canvas::loadQuestPuzzleLevelData() {
}

void Tumbelo4Canvas::loadGameParlorPuzzleLevelData() {
}

void Tumbelo4Canvas::UndoPuzzleMove() {
}

void Tumbelo4Canvas::ShowPuzzleSolution() {
}

void Tumbelo4Canvas::DoHintHighlighting(int, int) {
}

int Tumbelo4Canvas::HighlightBlocksAt(int, int, int) {
    return -1;
}

int Tumbelo4Canvas::CountRemovableBlocks() {
    return 0;
}

void Tumbelo4Canvas::RemoveBlocks(bool) {
}

void Tumbelo4Canvas::ScrambleBoard() {
}

void Tumbelo4Canvas::GravityBombDestroy(int) {
}

void Tumbelo4Canvas::turnOffGlow() {
}
