// Coins and rewards on the screen: the console's and the rewards screen's coin displays, the coins a
// tough block throws, the rewards screen of a won challenge with its coin count-up and its list of
// the game's trophies, and the zoom of a trophy's win.

#include <algorithm>
#include <climits>
#include <string>

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/MagnifySprite.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/quest/Challenge.h"
#include "game/quest/Map.h"
#include "game/quest/TrophyReward.h"

namespace {

// Lays out coin displays around fixed anchors and runs the rewards sequence through timed notices
// sent to the canvas. ShowChallengeRewards pays the score and the coins first and then starts the
// count-up, so the animation only shows what the profile already holds. StartTrophyCountReward
// turns trophiesWon into rewardList. From there ShowNextRewardTrophy and ShowTrophyDescription
// take turns, one row at a time, until "rewardsdone" is posted. Both find their row from
// rewardsLeft, which must match rewardList. ShowAllChallengeEndRewards jumps to the end state, and
// CleanUpRewards clears the screen.
constexpr int kConsoleCoinsX = 710;
constexpr int kConsoleCoinsY = 30;
constexpr int kRewardCoinsX = 400;
constexpr int kRewardCoinsY = 140;

constexpr int kThrownCoinsAtLeast = 3;
constexpr int kMoreThrownCoins = 4;
constexpr int kFirstCoinDelay = 6;
constexpr int kCoinSpacing = 2;
constexpr int kThrownCoinAlpha = 97;

constexpr int kCoinRewardField = 12;
constexpr int kRewardsSound = 16;
constexpr int kCountUpSound = 30;
constexpr int kCountUpFrames = 5;
constexpr int kSparkleRise = 144;
constexpr int kSparkleFrames = 21;
constexpr int kSparkleFadeAlpha = 20;

constexpr int kRewardTrophyX = 250;
constexpr int kRewardTopY = 211;
constexpr int kRewardRowHeight = 58;
constexpr int kRewardCountX = 280;
constexpr int kRewardTitleX = 350;
constexpr int kRewardDropFrames = 11;
constexpr int kTrophyTitleSound = 33;

constexpr int kAllCasinosTrophy = 18;
constexpr int kShopTrophy = 19;
constexpr int kTrophyQueueFrames = 24;
constexpr int kTrophyWinSound = 29;
constexpr int kFireworksOfBigTrophies = 20;

// The vertical middle of a reward row, counted from 0: row 0 lies at 211, row 1 at 269, row 2 at
// 327. Trophy, count and title use the same value, so they stay in line.
int rewardRowY(int row) {
    return kRewardTopY + kRewardRowHeight * row;
}

// Trophy ids count from 0 but the sprite names count from 1, so id 0 is "trophy1" and id 18 is
// "trophy19".
lang::String trophySpriteName(int id) {
    return lang::String("trophy") + (id + 1);
}

// A coin display around its anchor: the icon, its "x" and the count, centred as one line.
void layOutCoinDisplay(sprite::Sprite* icon, sprite::Sprite* sign, sprite::NumberSprite* number, int coins,
                       int anchorX, int anchorY) {
    // The three parts are placed from one another, so with one missing nothing is moved or
    // changed.
    if (!icon || !sign || !number) return;
    number->setAlignment(1);
    // The number goes in before its width is read, since the width depends on the digits. A
    // negative count shows as 0.
    number->setNumber(std::max(coins, 0));
    const int numberWidth = number->getNumberWidth();
    const int width = icon->getWidth() + sign->getWidth() + numberWidth;
    // With an icon 30 wide, a sign 10 wide and digits 40 wide the line is 80 wide. Around anchor
    // 710 the icon starts at 670, the sign at 700 and the digits at 710, and the line ends at 750.
    icon->setPosition(anchorX - width / 2, anchorY - icon->getHeight() / 2);
    sign->setPosition(icon->getX() + icon->getWidth(),
                      icon->getY() + (icon->getHeight() - sign->getHeight()) / 2);
    // The x passed is the middle of the digits, half their width past the sign, to go with
    // alignment 1 set above. In the example that is 730.
    number->setPosition(sign->getX() + sign->getWidth() + numberWidth / 2,
                        icon->getY() + (icon->getHeight() - number->getHeight()) / 2);
}

// The start frame only shifts the phase, for the loop still runs over the full range from 0 to the
// last frame. Sprites given different start frames therefore turn out of step with one another.
void loopAllFrames(sprite::AnimateSprite& s, int firstFrame, int step) {
    s.setFrame(firstFrame);
    s.setLoopRange(0, s.getNumFrames() - 1);
    s.setFrameStep(step, true);
}

// The Ref owns the new string. A caller that passes get() of the temporary result lends the string
// just until the end of that statement.
lang::Ref<lang::String> actionText(const lang::String& text) {
    return lang::Ref<lang::String>::adopt(new lang::String(text));
}

}  // namespace

int Tumbelo4Canvas::profileCoins() const {
    // The profile counts coins unsigned, so values above INT_MAX are capped before the cast, which
    // could otherwise turn them negative. Without a profile the answer is 0.
    return userData ? static_cast<int>(std::min<uint32_t>(userData->coins, INT_MAX)) : 0;
}

void Tumbelo4Canvas::UpdateConsoleCoinUI(int coins) {
    lang::Lock lock(*this, true);
    layOutCoinDisplay(consoleCoinDisplay, consoleCoinSign, consoleCoinNumber, coins, kConsoleCoinsX,
                      kConsoleCoinsY);
}

// The icon here is the coin animation itself. As the count gains digits the line grows wider and
// the coin moves left, and the next sparkle starts from its new place.
void Tumbelo4Canvas::UpdateCoinWinUI(int coins) {
    lang::Lock lock(*this, true);
    layOutCoinDisplay(coinWinAnimation, coinWinSign, coinWinNumber, coins, kRewardCoinsX, kRewardCoinsY);
}

void Tumbelo4Canvas::ShowConsoleCoinUI(bool show) {
    lang::Lock lock(*this, true);
    // The count is brought up to date on showing, because the profile may have changed while the
    // display was hidden. This takes the canvas lock a second time on the same thread, so the lock
    // has to allow nesting.
    if (show) UpdateConsoleCoinUI(profileCoins());
    for (sprite::Sprite* s :
         {static_cast<sprite::Sprite*>(consoleCoinNumber), consoleCoinDisplay, consoleCoinSign})
        if (s) s->show(show);
}

void Tumbelo4Canvas::UpdateCoinUI() {
    lang::Lock lock(*this, true);
    for (Map* map : {areaMap, worldMap})
        if (map) map->updateCoinUI(profileCoins());
}

// Throws copies of the map's coin from the middle of a block. Nothing here adds coins to the
// profile; the copies are just the picture of it.
void Tumbelo4Canvas::ShowToughBlockCoin(int row, int column) {
    lang::Lock lock(*this, true);
    auto* coin = bound<sprite::AnimateSprite>("mapcoinui");
    BlockSprite* block = boardMirror.blockAt(row, column);
    if (!coin || !block || !boardFrame) return;
    // Puzzle mode throws exactly one coin and leaves the board's random generator untouched. Other
    // modes draw from it for the coins beyond the first three.
    const int coins =
        board.gameMode == MODE_PUZZLE ? 1 : kThrownCoinsAtLeast + board.getRandom().getInt(kMoreThrownCoins);
    const lang::Ref<lang::String> notice = actionText("animatecointototal");
    int delay = kFirstCoinDelay;
    for (int i = 0; i < coins; ++i) {
        lang::Ref<sprite::AnimateSprite> thrown =
            lang::Ref<sprite::AnimateSprite>::adopt(static_cast<sprite::AnimateSprite*>(coin->copy()));
        // The block's position is relative to the board frame, so the frame's position is added.
        // With the frame at 100, a block at 40 that is 30 wide and a coin 20 wide, x is 100 + 40 +
        // 15 - 10 = 145.
        const int x = boardFrame->getX() + block->getX() + block->getWidth() / 2 - thrown->getWidth() / 2;
        const int y = boardFrame->getY() + block->getY() + block->getHeight() / 2 - thrown->getHeight() / 2;
        thrown->setPosition(x, y);
        loopAllFrames(*thrown, 0, 2);
        thrown->setColorBalance(kThrownCoinAlpha, 128, 128, 128);
        thrown->show(true);
        thrown->setNotify(this, notice.get());
        // The destination is the place where the coin already is, so the move serves as a timer
        // whose end brings the notice. The delays run 6, 8, 10 and so on, which makes the coins
        // leave one after another.
        thrown->setDestination(x, y, delay);
        addSprite(nullptr, thrown.get(), -1);
        // CleanUp walks this list to drop coins that are still in the air when the screen changes.
        effectList.addElement(thrown.get());
        delay += kCoinSpacing;
    }
}

// Opens the rewards screen and pays out at once: the score and the coins enter the profile during
// this call. It must run once per won challenge, as a second run would add both again.
void Tumbelo4Canvas::ShowChallengeRewards() {
    lang::Lock lock(*this, true);
    board.gameState = STATE_REWARDS;
    CleanUp();
    ShowModeTitle(false);
    for (const char* cover : {"bcover", "bcovertop"}) {
        if (auto* button = bound<sprite::ButtonSprite>(cover)) button->show(false);
    }
    playAudio(kRewardsSound);
    auto* shownScore = bound<sprite::NumberSprite>("score");
    // The points come from the number shown on the console, not from board.score. A negative
    // number adds nothing.
    if (userData && shownScore)
        userData->questScore += static_cast<uint32_t>(std::max(shownScore->getNumber(), 0));
    showNamed("totalquestscoretitle", true);
    if (auto* total = bound<sprite::NumberSprite>("totalquestscore")) {
        // Read after the addition above, so the total already includes this challenge. It is
        // capped because the sprite takes an int.
        total->setNumber(userData ? static_cast<int>(std::min<uint32_t>(userData->questScore, INT_MAX)) : 0);
        total->show(true);
    }
    const Challenge* won = areaMap ? areaMap->getCurrentChallenge() : nullptr;
    ShowCoinWinAnim(won ? won->field(kCoinRewardField) : 0);
    coinCountUpDone = false;
    trophyCountStarted = false;
    disableNamed("bmenu");
    disableNamed("bpause");
}

void Tumbelo4Canvas::ShowCoinWinAnim(int coins) {
    lang::Lock lock(*this, true);
    // A reward read from a map file is never taken from the player.
    coins = std::max(coins, 0);
    // Kept so that ShowAllChallengeEndRewards can show the full reward without playing the
    // count-up to its end.
    coinWinTotal = coins;
    // The coins are paid before the animation starts, so cutting the count-up short loses nothing.
    // A true result puts the lifetime coins trophy in line for the reward list.
    if (userData && userData->earnCoins(static_cast<uint32_t>(coins)))
        trophiesWon.addElement(UserData::kLifetimeCoinsTrophy);
    // About a tenth of the reward and at least 1, so the count can't stand still: 250 gives 25, 57
    // gives 5, and 9 or less gives 1.
    coinWinStep = coins > 9 ? coins / 10 : 1;
    // The first step, but never more than was won: a reward of nothing shows 0.
    UpdateCoinWinUI(std::min(coinWinStep, coins));
    if (coinWinSign) coinWinSign->show(true);
    if (coinWinNumber) coinWinNumber->show(true);
    if (coinWinAnimation) {
        coinWinAnimation->setPaused(false);
        coinWinAnimation->show(true);
        loopAllFrames(*coinWinAnimation, 0, 1);
    }
    for (int i = 0; i < kCoinWinSparkles; ++i) {
        if (sprite::AnimateSprite* sparkle = coinWinSparkles[i]) {
            // Start frames 2, 4, 6 and so on keep the sparkles out of step. They are hidden here
            // so that ShowNextCoinWinBling finds them idle.
            loopAllFrames(*sparkle, 2 * (i + 1), 1);
            sparkle->show(false);
        }
    }
    ShowNextCoinWinBling();
}

void Tumbelo4Canvas::ShowNextCoinWinBling() {
    lang::Lock lock(*this, true);
    // The next step is booked before a sparkle is looked for, so the count-up goes on even when
    // there is none to show.
    setNotify(kCountUpFrames, "coinwinanimnext", 0, nullptr, nullptr);
    // The first idle sparkle, else the one that has risen furthest (the first when none is on the
    // screen).
    sprite::AnimateSprite* chosen = nullptr;
    sprite::AnimateSprite* highest = nullptr;
    for (sprite::AnimateSprite* sparkle : coinWinSparkles) {
        if (!sparkle) continue;
        sparkle->setPaused(false);
        if (!sparkle->visible()) {
            chosen = sparkle;
            break;
        }
        // Screen y grows downwards, so the smallest y is the sparkle that has risen furthest and
        // faded most, and taking it back is least noticed.
        if (sparkle->getY() < kScreenHeight && (!highest || sparkle->getY() < highest->getY()))
            highest = sparkle;
    }
    if (!chosen) chosen = highest ? highest : coinWinSparkles[0];
    if (chosen && coinWinAnimation) {
        // A reused sparkle may still carry the notice of its last rise, which could hide it in the
        // middle of the new one.
        chosen->setNotify(nullptr, nullptr);
        // It takes over the coin's current frame, so it seems to come off the coin, and then steps
        // two frames at a time against the coin's one.
        loopAllFrames(*chosen, coinWinAnimation->getFrame(), 2);
        // Undoes the fade of an earlier rise, which takes alpha down to 20.
        chosen->setColorBalance(128, 128, 128, 128);
        chosen->setPosition(coinWinAnimation->getX(), coinWinAnimation->getY());
        chosen->show(true);
        // A rise takes 21 frames and a new one starts every 5, so the fifth sparkle sets off at
        // frame 20 while the first is still on its way.
        chosen->setDestination(coinWinAnimation->getX(), coinWinAnimation->getY() - kSparkleRise,
                               kSparkleFrames);
        chosen->setAlphaDestination(kSparkleFadeAlpha, kSparkleFrames);
        chosen->setNotify(this, actionText("showfalse").get());
    }
    playAudio(kCountUpSound);
}

void Tumbelo4Canvas::StartTrophyCountReward(bool all) {
    lang::Lock lock(*this, true);
    trophyCountStarted = true;
    // A filled list means the count has already begun, so this call finishes it whatever the
    // argument says. Wins are not counted a second time.
    if (rewardList.size() > 0) {
        // The trophies must come before the descriptions: ShowTrophyDescription(true) sets
        // rewardsLeft to 0, after which no row would be left to place.
        ShowNextRewardTrophy(true);
        ShowTrophyDescription(true);
        setNotify(1, "rewardsdone", 0, nullptr, nullptr);
        return;
    }
    for (int i = 0; i < trophiesWon.size(); ++i) TrophyReward::countWin(rewardList, trophiesWon.elementAt(i));
    rewardsLeft = rewardList.size();
    if (rewardsLeft == 0) {
        setNotify(1, "rewardsdone", 0, nullptr, nullptr);
        return;
    }
    ShowNextRewardTrophy(all);
    if (all) {
        ShowTrophyDescription(true);
        setNotify(1, "rewardsdone", 0, nullptr, nullptr);
    }
}

// Moves the trophy's one named sprite into its row instead of copying it, so an id can fill just
// one row. Repeated wins show as a count beside it.
void Tumbelo4Canvas::placeRewardTrophy(int row, bool dropping) {
    auto* entry = dynamic_cast<TrophyReward*>(rewardList.elementAt(row));
    auto* trophy = entry ? bound<MagnifySprite>(trophySpriteName(entry->trophyId).c_str()) : nullptr;
    if (!trophy) return;
    // The row stays: no end notice takes it away.
    trophy->setNotify(nullptr, nullptr);
    if (dropping) {
        // Starts at 275 and shrinks to 50 in 11 frames. The other branch begins and ends at the
        // same final 50 and 128, so a row shown at once looks like one that has dropped.
        trophy->setParameters(275, 50, kRewardDropFrames, true, 64, 128, false, 0.0);
    } else {
        trophy->setParameters(50, 50, 1, false, 128, 128, false, 0.0);
    }
    trophy->setPosition(kRewardTrophyX, rewardRowY(row));
    trophy->show(true);
}

void Tumbelo4Canvas::ShowNextRewardTrophy(bool all) {
    lang::Lock lock(*this, true);
    // With 5 rewards and 3 left the next row is 2. rewardsLeft falls only when a row is described,
    // so a trophy still dropping counts as left and is set again in its final form if the list is
    // finished early.
    const int first = rewardList.size() - rewardsLeft;
    if (first < 0 || first >= rewardList.size()) return;
    if (all) {
        for (int row = first; row < rewardList.size(); ++row) placeRewardTrophy(row, false);
        return;
    }
    playAudio(kRewardsSound);
    placeRewardTrophy(first, true);
    // The timer sprite moves to where it already is, for as many frames as the drop takes, so the
    // title is asked for when the trophy has landed.
    sprite::AnimateSprite& timer = timerSprite(rewardTimer_);
    timer.setNotify(this, actionText("showtrophytitle").get());
    timer.setDestination(timer.getX(), timer.getY(), kRewardDropFrames);
}

// Adds a visible copy of a named template and records it in rewardSprites, through which
// CleanUpRewards finds it. The caller gets a borrowed pointer, or null when the template is
// missing.
sprite::Sprite* Tumbelo4Canvas::addRewardCopy(const char* name) {
    auto* original = bound<sprite::Sprite>(name);
    if (!original) return nullptr;
    lang::Ref<sprite::Sprite> copy = lang::Ref<sprite::Sprite>::adopt(original->copy());
    copy->show(true);
    addSprite(nullptr, copy.get(), getSpriteZ(getSpriteBase("trophy1")) - 1);
    rewardSprites.addElement(copy.get());
    return copy.get();
}

void Tumbelo4Canvas::describeReward(int row) {
    auto* entry = dynamic_cast<TrophyReward*>(rewardList.elementAt(row));
    if (!entry) return;
    const int y = rewardRowY(row);
    if (entry->count > 1) {
        sprite::Sprite* sign = addRewardCopy("mapcoinx");
        auto* count = dynamic_cast<sprite::NumberSprite*>(addRewardCopy("mapcoinnumbers"));
        if (sign) sign->setPosition(kRewardCountX, y - sign->getHeight() / 2);
        if (sign && count) {
            count->setAlignment(0);
            count->setNumber(entry->count);
            count->setPosition(sign->getX() + sign->getWidth() + 2, sign->getY() - 3);
        }
    }
    if (auto* title = dynamic_cast<sprite::NewFontSprite*>(addRewardCopy("trophyrewardtitle"))) {
        title->setAlignment(0);
        title->setText(entry->title.c_str());
        // The height is read after the text is set, so the title is centred on its row by its own
        // size.
        title->setPosition(kRewardTitleX, y - title->getHeight() / 2);
    }
}

void Tumbelo4Canvas::ShowTrophyDescription(bool all) {
    lang::Lock lock(*this, true);
    const int first = rewardList.size() - rewardsLeft;
    if (all) {
        for (int row = std::max(first, 0); row < rewardList.size(); ++row) describeReward(row);
        rewardsLeft = 0;
        return;
    }
    // A request for one more title after the list was finished at once finds no row left, and just
    // posts the end again.
    if (rewardsLeft <= 0) {
        setNotify(1, "rewardsdone", 0, nullptr, nullptr);
        return;
    }
    playAudio(kTrophyTitleSound);
    describeReward(first);
    --rewardsLeft;
    // With two trophies the first call leaves 1 and asks for the next reward, and the second
    // leaves 0 and ends the sequence.
    setNotify(1, rewardsLeft == 0 ? "rewardsdone" : "shownextreward", 0, nullptr, nullptr);
}

// Jumps to the end of the sequence from wherever it stands. It starts the coin display if that
// isn't showing yet, puts up the final numbers and lists the remaining trophies together. No coins
// are paid here, as ShowCoinWinAnim has done that.
void Tumbelo4Canvas::ShowAllChallengeEndRewards() {
    lang::Lock lock(*this, true);
    if (coinWinAnimation && !coinWinAnimation->visible()) {
        if (coinWinSign) coinWinSign->show(true);
        if (coinWinNumber) coinWinNumber->show(true);
        coinWinAnimation->setNotify(nullptr, nullptr);
        coinWinAnimation->setPaused(false);
        coinWinAnimation->show(true);
        loopAllFrames(*coinWinAnimation, 0, 1);
    }
    UpdateCoinWinUI(coinWinTotal);
    UpdateConsoleCoinUI(profileCoins());
    coinCountUpDone = true;
    StartTrophyCountReward(true);
    ShowPuzzleSolution();
}

void Tumbelo4Canvas::CleanUpRewards() {
    lang::Lock lock(*this, true);
    for (const char* name : {"buttonrewardscontinue", "totalquestscoretitle", "totalquestscore"})
        showNamed(name, false);
    for (int i = 0; i < rewardSprites.size(); ++i) {
        if (auto* s = dynamic_cast<sprite::SpriteBase*>(rewardSprites.elementAt(i))) removeSprite(s);
    }
    rewardSprites.removeAllElements();
    // The trophies are the shared originals, so they are hidden, while the copies above are
    // removed. rewardList is left as it is, and StartTrophyCountReward takes a filled one for a
    // count already begun.
    for (int id = 0; id < UserData::kTrophies; ++id) showNamed(trophySpriteName(id).c_str(), false);
}

void Tumbelo4Canvas::ShowTrophyWin(int id) {
    lang::Lock lock(*this, true);
    const lang::String own = trophySpriteName(id);
    bool waiting = (areaMap && areaMap->isPopupShowing()) || (worldMap && worldMap->isPopupShowing());
    for (int other = 0; other < UserData::kTrophies && !waiting; ++other) {
        const lang::String name = trophySpriteName(other);
        if (name.equals(own)) continue;
        auto* trophy = bound<sprite::AnimateSprite>(name.c_str());
        // A trophy that is already fading out, with an alpha destination of 0, doesn't hold up the
        // next one.
        waiting = trophy && trophy->visible() && trophy->getAlphaDestination() != 0;
    }
    if (waiting) {
        // Tries again 24 frames later. This notice carries the id counted from 0, while the two at
        // the end of the method carry id + 1: trophy 18 waits as "showtrophy18" but leaves as
        // "sendtrophytosun19".
        setNotify(kTrophyQueueFrames, lang::String("showtrophy") + id, 0, nullptr, nullptr);
        return;
    }
    // This stands before the check of the screen below, so the fireworks don't depend on whether
    // the trophy itself can be shown.
    if (id == UserData::kLifetimeCoinsTrophy || id == kAllCasinosTrophy || id == kShopTrophy)
        ShowFireworks(kFireworksOfBigTrophies);
    auto* trophy = bound<MagnifySprite>(own.c_str());
    const bool inGame = isPausableState(board.gameState);
    const bool onAreaMap = board.gameState == STATE_AREA_MAP || board.gameState == STATE_AREA_MAP_AGAIN;
    if (!trophy || (!inGame && !onAreaMap)) return;
    playAudio(kTrophyWinSound);
    if (inGame) {
        // During play the trophy grows quickly, in 23 frames, and turns half transparent, so it
        // covers the board less. On the area map it takes 80 frames and keeps its alpha.
        trophy->setParameters(100, 300, 23, true, 128, 64, false, 1.0);
        trophy->setPosition(400, 250);
        trophy->show(true);
        trophy->setNotify(this, actionText(lang::String("sendtrophytosun") + (id + 1)).get());
    } else {
        trophy->setParameters(50, 250, 80, true, 128, 128, board.effectsOn, 1.0);
        trophy->setPosition(400, 275);
        trophy->show(true);
        trophy->setNotify(this, actionText(lang::String("trophyholdandfadeout") + (id + 1)).get());
    }
}
