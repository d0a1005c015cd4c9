/*
 * Shows which trophies a profile has won and describes the one under the pointer. setData blacks
 * out every trophy button, show recolours them from the profile's counts, and mouseMove finds the
 * hovered one and passes it to ShowTrophyDescription. shownTrophy_ links the last two, so the
 * texts are rebuilt only when the hovered trophy changes.
 */
#include "game/quest/TrophyRoom.h"

#include "engine/ButtonSprite.h"
#include "engine/NewFontSprite.h"
#include "game/canvas/UserData.h"
#include "game/quest/ScreenSupport.h"

QW_DEFINE_CLASS(TrophyRoom)

namespace {

// show indexes the profile's trophyCounts up to kTrophies - 1, so the two sizes must agree.
static_assert(TrophyRoom::kTrophies == UserData::kTrophies);

constexpr int kNeutral = 128;

lang::String trophyName(int n) {
    return lang::String("trophy") + n;
}

}  // namespace

void TrophyRoom::setData(sprite::DataLoader& loader) {
    DialogSprite::setData(loader);
    for (int n = 1; n <= kTrophies; ++n) {
        auto* trophy = childNamed<sprite::ButtonSprite>(*this, trophyName(n));
        if (!trophy) continue;
        // Drawn with a zero balance but still shown and enabled, so an unwon trophy can be hovered
        // and described.
        trophy->setColorBalance(0, 0, 0, 0);
        trophy->enable(true);
        trophy->show(true);
        trophy->hitByBounding = false;
    }
    for (const char* text : {"trophytitle", "trophydescription"}) {
        if (auto* s = childNamed<sprite::Sprite>(*this, text)) s->show(false);
    }
}

void TrophyRoom::show(bool visible) {
    // Without a profile the balances stay as they were last set.
    if (visible && profile) {
        for (int n = 1; n <= kTrophies; ++n) {
            auto* trophy = childNamed<sprite::Sprite>(*this, trophyName(n));
            if (!trophy) continue;
            const int balance = profile->trophyCounts[n - 1] > 0 ? kNeutral : 0;
            trophy->setColorBalance(balance, balance, balance, balance);
        }
    }
    DialogSprite::show(visible);
}

bool TrophyRoom::mouseMove(window::Event* e) {
    const int x = e->x - x_;
    const int y = e->y - y_;
    int hovered = -1;
    // Goes from the highest number down and stops at the first hit, so where trophies overlap the
    // higher number wins.
    for (int n = kTrophies; n >= 1 && hovered < 0; --n) {
        auto* trophy = childNamed<sprite::Sprite>(*this, trophyName(n));
        if (trophy && trophy->hittest(x, y)) hovered = n;
    }
    if (hovered != shownTrophy_) ShowTrophyDescription(hovered);
    return DialogSprite::mouseMove(e);
}

void TrophyRoom::ShowTrophyDescription(int n) {
    shownTrophy_ = n;
    auto* title = childNamed<sprite::NewFontSprite>(*this, "trophytitle");
    auto* description = childNamed<sprite::NewFontSprite>(*this, "trophydescription");
    if (n == -1) {
        if (title) title->show(false);
        if (description) description->show(false);
        return;
    }
    if (title) {
        title->setText(lang::String::getResourceString(lang::String("TROPHY_TITLE_") + n).c_str());
        title->show(true);
    }
    if (description) {
        description->setText(lang::String::getResourceString(lang::String("TROPHY_DESC_") + n).c_str());
        description->show(true);
        // Wrapping follows setText because it has to work on the new text.
        description->wrapToWidth(kDescriptionWrap);
    }
}
