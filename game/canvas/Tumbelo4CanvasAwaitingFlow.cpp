// Stand-ins for the screen flow, rewards and coins that the flow branch builds: each does nothing,
// so a game plays through without them.

#include "game/canvas/Tumbelo4Canvas.h"

void Tumbelo4Canvas::music(bool) {
}
void Tumbelo4Canvas::ShowModeTitle(bool) {
}
void Tumbelo4Canvas::UpdateBoardShake() {
}
void Tumbelo4Canvas::CleanUp() {
}
bool Tumbelo4Canvas::ADialogIsOpen() {
    return false;
}
int Tumbelo4Canvas::getMapNumber() {
    return 0;
}
void Tumbelo4Canvas::MoveFlashlight(int, int) {
}
void Tumbelo4Canvas::GoBackToAreaMap(bool) {
}
void Tumbelo4Canvas::setHighScore(bool) {
}
void Tumbelo4Canvas::CheckForChallengeFailureHint() {
}
void Tumbelo4Canvas::ShowChallengeRewards() {
}
void Tumbelo4Canvas::StartTrophyCountReward(bool) {
}
void Tumbelo4Canvas::ShowAllChallengeEndRewards() {
}
void Tumbelo4Canvas::ShowTrophyWin(int) {
}
void Tumbelo4Canvas::ShowToughBlockCoin(int, int) {
}
void Tumbelo4Canvas::UpdateCoinUI() {
}
void Tumbelo4Canvas::UpdateConsoleCoinUI(int) {
}
void Tumbelo4Canvas::UnlockArea(int) {
}
void Tumbelo4Canvas::UnlockAllAreas() {
}
