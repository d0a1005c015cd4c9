// Stand-ins for the profile record's persistence, the screen flow, the rewards and the coins that the
// flow branch builds: each does nothing harmful, so a game plays through without them. The two
// queries answer as the real ones will.

#include "corelib/lang/Integer.h"
#include "game/canvas/Tumbelo4Canvas.h"

bool Tumbelo4Canvas::ReadProfileData() {
    return false;
}
void Tumbelo4Canvas::WriteProfileData() {
}
void Tumbelo4Canvas::SetWelcomeText() {
}
void Tumbelo4Canvas::showGameArea(bool, bool) {
}
void Tumbelo4Canvas::music(bool) {
}
void Tumbelo4Canvas::ShowModeTitle(bool) {
}
void Tumbelo4Canvas::UpdateBoardShake() {
}
void Tumbelo4Canvas::CleanUp() {
}
bool Tumbelo4Canvas::ADialogIsOpen() {
    for (const char* name :
         {"menu", "instruct", "hscores", "options", "replay", "globalask", "questmenu", "challengefailuredlg"}) {
        if (sprite::SpriteBase* s = getSpriteBase(name); s && s->visible()) return true;
    }
    return false;
}
int Tumbelo4Canvas::getMapNumber() {
    return lang::Integer::parseInt(areaName.c_str());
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
void Tumbelo4Canvas::ShowNextRewardTrophy(bool) {
}
void Tumbelo4Canvas::ShowTrophyDescription(bool) {
}
void Tumbelo4Canvas::CleanUpRewards() {
}
void Tumbelo4Canvas::ShowToughBlockCoin(int, int) {
}
void Tumbelo4Canvas::UpdateCoinUI() {
}
void Tumbelo4Canvas::UpdateConsoleCoinUI(int) {
}
void Tumbelo4Canvas::UpdateCoinWinUI(int) {
}
void Tumbelo4Canvas::ShowNextCoinWinBling() {
}
void Tumbelo4Canvas::UnlockNextWorldMapArea() {
}
void Tumbelo4Canvas::ShowFireworks(int) {
}
void Tumbelo4Canvas::adjustStartingLevel(const char*, int) {
}
void Tumbelo4Canvas::UnlockArea(int) {
}
void Tumbelo4Canvas::UnlockAllAreas() {
}
