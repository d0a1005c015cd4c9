// The timed steps of the reward animations: coins flying from a tough block to the console, the coin
// count-up of the rewards screen, a trophy's win animation and title, the rewards screen's list, the
// area-key trophy and the fireworks, the generic hide of a faded sprite, and the reload of the area
// map's pictures while the rewards screen waits for the player.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/quest/Map.h"
#include "toolkit/AudioClip.h"
#include "toolkit/Event.h"
#include "toolkit/Image.h"

namespace {

constexpr int kCoinFlightFrames = 17;
constexpr int kCoinFlightAlpha = 160;
constexpr int kCoinSound = 30;
constexpr int kCoinWinDoneDelay = 10;
constexpr int kTrophySunFadeFrames = 20;
constexpr int kTrophyHoldFrames = 75;
constexpr int kTrophyFadeFrames = 25;
constexpr int kTitleFadeFlags = sprite::GameCanvas2::NOTIFY_REPLACE | sprite::GameCanvas2::NOTIFY_REPEAT |
                                sprite::GameCanvas2::NOTIFY_MATCH_OBJECTS;
constexpr int kAreaTrophyFireworks = 20;
constexpr int kAreaTrophySound = 29;
// The rewards screen's state.
// The clips the area map plays first when it is back: its area's completion fanfare and arrival.
constexpr int kPreloadedSounds[] = {25, 20};

std::string trophyName(int n) {
    return "trophy" + std::to_string(n);
}

// Every picture of the sprite and, for a container, of its children that has no pixels but can decode
// again, each once.
void collectUnloadedImages(sprite::SpriteBase& s, std::vector<lang::Ref<window::Image>>& into) {
    if (auto* picture = dynamic_cast<sprite::Sprite*>(&s)) {
        window::Image* image = picture->getImage();
        if (image && !image->valid() && !image->loadFailed() && !image->getImageSource().isEmpty() &&
            std::none_of(into.begin(), into.end(),
                         [image](const lang::Ref<window::Image>& i) { return i.get() == image; }))
            into.push_back(lang::Ref<window::Image>::retain(image));
    }
    if (auto* container = dynamic_cast<sprite::FancyContainer*>(&s)) {
        for (int i = 0; i < container->getChildCount(); ++i) {
            if (sprite::SpriteBase* child = container->elementAt(i)) collectUnloadedImages(*child, into);
        }
    }
}

}  // namespace

void Tumbelo4Canvas::notifyAtEnd(sprite::AnimateSprite& s, const char* action) {
    lang::Ref<lang::String> text = lang::Ref<lang::String>::adopt(new lang::String(action));
    s.setNotify(this, text.get());
}

// ---- Coins thrown by a tough block

void Tumbelo4Canvas::onAnimateCoinToTotal(const ActionCall& call) {
    sprite::AnimateSprite* coin = call.animated();
    if (!coin) return;
    call.clearNotice();
    if (consoleCoinDisplay)
        coin->setDestination(consoleCoinDisplay->getX(), consoleCoinDisplay->getY(), kCoinFlightFrames);
    coin->setAlphaDestination(kCoinFlightAlpha, kCoinFlightFrames);
    notifyAtEnd(*coin, "coinreachedlocation");
}

void Tumbelo4Canvas::onCoinReachedLocation(const ActionCall& call) {
    if (sprite::Sprite* coin = call.sprite()) {
        call.clearNotice();
        coin->show(false);
    }
    playAudio(kCoinSound);
    if (!userData) return;
    if (userData->earnCoins(1)) {
        trophiesWon.addElement(UserData::kLifetimeCoinsTrophy);
        ShowTrophyWin(UserData::kLifetimeCoinsTrophy);
    }
    UpdateConsoleCoinUI(static_cast<int>(std::min<uint32_t>(userData->coins, INT32_MAX)));
}

// ---- The coin count-up of the rewards screen

void Tumbelo4Canvas::onCoinWinNext(const ActionCall&) {
    const int shown = coinWinNumber ? coinWinNumber->getNumber() : coinWinTotal;
    if (shown >= coinWinTotal) {
        setNotify(kCoinWinDoneDelay, lang::String("coinwinanimdone"), 0, nullptr, nullptr);
        return;
    }
    // A step below 1 would never reach the total.
    const int64_t step = std::max(coinWinStep, 1);
    const int value = static_cast<int>(std::min<int64_t>(coinWinTotal, shown + step));
    UpdateCoinWinUI(value);
    // The won amount is in the coins already: the console counts up to the true total with the number.
    const int64_t coins = userData ? userData->coins : 0;
    UpdateConsoleCoinUI(static_cast<int>(std::clamp<int64_t>(coins - coinWinTotal + value, 0, INT32_MAX)));
    ShowNextCoinWinBling();
}

void Tumbelo4Canvas::onCoinWinDone(const ActionCall&) {
    coinCountUpDone = true;
}

// ---- A trophy's win animation

void Tumbelo4Canvas::onShowTrophy(const ActionCall& call) {
    if (call.sender && call.sender->typeof("AnimateSprite")) call.clearNotice();
    int trophy = 0;
    if (call.number(0, UserData::kTrophies - 1, trophy)) ShowTrophyWin(trophy);
}

void Tumbelo4Canvas::onSendTrophyToSun(const ActionCall& call) {
    call.clearNotice();
    int n = 0;
    if (!call.number(1, UserData::kTrophies, n)) return;
    if (auto* trophy = bound<sprite::AnimateSprite>(trophyName(n).c_str())) {
        trophy->setAlphaDestination(0, kTrophySunFadeFrames);
        notifyAtEnd(*trophy, "showfalse");
    }
}

void Tumbelo4Canvas::onTrophyHoldAndFadeOut(const ActionCall& call) {
    call.clearNotice();
    int n = 0;
    if (!call.number(1, UserData::kTrophies, n)) return;
    auto* trophy = bound<sprite::AnimateSprite>(trophyName(n).c_str());
    if (auto* title = bound<sprite::NewFontSprite>("trophyrewardtitle")) {
        title->setAlignment(1);
        title->setText(lang::String::getResourceString(lang::String("TROPHY_TITLE_") + n).c_str());
        if (trophy) title->setPosition(trophy->getX(), trophy->getY() + trophy->getHeight() / 2);
        title->setColorBalance(128, 128, 128, 128);
        title->show(true);
        setNotify(1, lang::String("fadefont"), kTitleFadeFlags, title, nullptr);
    }
    if (trophy) {
        trophy->setColorBalance(128, 128, 128, 128);
        trophy->setAnimationDelay(kTrophyHoldFrames);
        trophy->setAlphaDestination(0, kTrophyFadeFrames);
        notifyAtEnd(*trophy, "showfalse");
    }
}

// ---- The rewards screen's list

void Tumbelo4Canvas::onShowTrophyTitle(const ActionCall& call) {
    call.clearNotice();
    ShowTrophyDescription(false);
}

void Tumbelo4Canvas::onShowQuickTrophyDescriptions(const ActionCall& call) {
    call.clearNotice();
    ShowTrophyDescription(true);
}

void Tumbelo4Canvas::onShowNextReward(const ActionCall&) {
    ShowNextRewardTrophy(false);
}

void Tumbelo4Canvas::onRewardsDone(const ActionCall&) {
    // A notice that outlives the rewards screen must not enable its continue button again.
    if (board.gameState != STATE_REWARDS) return;
    lang::Ref<lang::String> preload = lang::Ref<lang::String>::adopt(new lang::String("preloadMap"));
    lang::Ref<window::Event> event =
        lang::Ref<window::Event>::adopt(new window::Event(this, window::Event::ACTION_EVENT, preload.get()));
    setEvent(event.get());
    ShowPuzzleSolution();
    if (auto* next = bound<sprite::ButtonSprite>("buttonrewardscontinue")) next->enable(true);
}

// The area map's pictures decode on the input thread without the canvas monitor, so that the frame
// tick goes on meanwhile, and are handed to their sprites under the monitor. The map is hidden then:
// its steps are told to keep what its sprites hold until it shows, so nothing frees the new pictures.
void Tumbelo4Canvas::onPreloadMap(const ActionCall&) {
    lang::Ref<Map> map;
    std::vector<lang::Ref<window::Image>> wanted;
    {
        lang::Lock lock(*this, true);
        if (!areaMap) return;
        map = lang::Ref<Map>::retain(areaMap);
        map->keepPicturesUntilShown();
        collectUnloadedImages(*map, wanted);
    }
    std::vector<lang::Ref<window::Image>> decoded;
    {
        lang::Lock mapLock(map.get());
        for (const lang::Ref<window::Image>& image : wanted)
            decoded.push_back(lang::Ref<window::Image>::adopt(new window::Image(image->getImageSource())));
        for (const int n : kPreloadedSounds) {
            if (window::AudioClip* clip = sounds.at(n)) clip->reload();
        }
    }
    lang::Lock lock(*this, true);
    for (size_t i = 0; i < wanted.size(); ++i) wanted[i]->adoptPixels(*decoded[i]);
}

// ---- The area-key trophy, fireworks, and the hide at the end of a fade

void Tumbelo4Canvas::onShowAreaTrophy(const ActionCall& call) {
    call.clearNotice();
    const int area = getMapNumber();
    if (area < 1 || area > UserData::kAreas) return;
    ShowTrophyWin(area - 1);
    ShowFireworks(kAreaTrophyFireworks);
    playAudio(kAreaTrophySound);
}

void Tumbelo4Canvas::onShowNextFirework(const ActionCall& call) {
    call.clearNotice();
    ShowFireworks(-1);
}

void Tumbelo4Canvas::onShowFalse(const ActionCall& call) {
    if (auto* s = dynamic_cast<sprite::SpriteBase*>(call.sender)) s->show(false);
    call.clearNotice();
}
