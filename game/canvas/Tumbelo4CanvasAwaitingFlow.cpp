// Stand-ins for the profile record's persistence, the screen flow and the rewards display, which are
// being built beside the dispatcher; each does nothing harmful until the real one replaces it. The two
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

void Tumbelo4Canvas::GoBackToAreaMap(bool) {
}

int Tumbelo4Canvas::getMapNumber() {
    return lang::Integer::parseInt(areaName.c_str());
}

void Tumbelo4Canvas::music(bool) {
}

bool Tumbelo4Canvas::ADialogIsOpen() {
    for (const char* name : {"menu", "instruct", "hscores", "options", "replay", "globalask", "questmenu",
                             "challengefailuredlg"}) {
        if (sprite::SpriteBase* s = getSpriteBase(name); s && s->visible()) return true;
    }
    return false;
}

void Tumbelo4Canvas::UnlockNextWorldMapArea() {
}

void Tumbelo4Canvas::UpdateCoinUI() {
}

void Tumbelo4Canvas::ShowFireworks(int) {
}

void Tumbelo4Canvas::adjustStartingLevel(const char*, int) {
}

void Tumbelo4Canvas::setHighScore(bool) {}

void Tumbelo4Canvas::ShowTrophyWin(int) {
}

void Tumbelo4Canvas::ShowNextRewardTrophy(bool) {
}

void Tumbelo4Canvas::ShowTrophyDescription(bool) {
}

void Tumbelo4Canvas::CleanUpRewards() {
}

void Tumbelo4Canvas::UpdateCoinWinUI(int) {
}

void Tumbelo4Canvas::UpdateConsoleCoinUI(int) {
}

void Tumbelo4Canvas::ShowNextCoinWinBling() {
}
