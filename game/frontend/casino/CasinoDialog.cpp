/*
 * Runs one round-based game of chance per casino, paid for with the profile's coins. setData
 * builds the sprites of all the games once; update sets the casino number, which must happen
 * before show(true) picks the game, cost and prize from a table. The OK press lays out the board,
 * and the play press takes the cost and starts a round, which then runs on the frame step, on
 * presses and on timed notices that come back to action. A round ends in ShowWin or roundOver, and
 * both schedule either the play button or the notice that the coins no longer suffice. The flag
 * playing_ is what lets frame steps and presses reach the game.
 */
#include "game/frontend/casino/CasinoDialog.h"

#include <algorithm>
#include <limits>

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "engine/ParticleSprite.h"
#include "engine/RandomSource.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/frontend/casino/MonteSprite.h"
#include "toolkit/AudioClip.h"

QW_DEFINE_CLASS(CasinoDialog)

util::Random CasinoDialog::m_RNG;

namespace {

// Not owned and shared by every dialog of this class; while it is null, draw falls back to the
// class's own generator.
sprite::RandomSource* s_randomSource = nullptr;

// What one casino offers: the game, the coins a round costs, the prize, and the resource keys of
// its title and description. Casinos 1 and 6 run the same slots, at 1 coin for 5 and at 15 coins
// for 75.
struct Offer {
    CasinoDialog::GameType game;
    int cost;
    int prize;
    const char* titleKey;
    const char* textKey;
};

// Index 0 serves every casino number outside 1 to 10.
constexpr Offer kOffers[CasinoDialog::kCasinos + 1] = {
    {CasinoDialog::GAME_SLOTS, 1, 5, "CASINO_SLOTS_TITLE", "CASINO_SLOTS_TEXT"},
    {CasinoDialog::GAME_SLOTS, 1, 5, "CASINO_SLOTS_TITLE", "CASINO_SLOTS_TEXT"},
    {CasinoDialog::GAME_MONTE, 3, 10, "CASINO_MONTE_TITLE", "CASINO_MONTE_TEXT"},
    {CasinoDialog::GAME_SIMON, 5, 15, "CASINO_SIMON_TITLE", "CASINO_SIMON_TEXT"},
    {CasinoDialog::GAME_MOLE, 10, 30, "CASINO_MOLE_TITLE", "CASINO_MOLE_TEXT"},
    {CasinoDialog::GAME_MEMORY, 10, 50, "CASINO_MEMORY_TITLE", "CASINO_MEMORY_TEXT"},
    {CasinoDialog::GAME_SLOTS, 15, 75, "CASINO_SLOTS2_TITLE", "CASINO_SLOTS2_TEXT"},
    {CasinoDialog::GAME_FALLING, 20, 100, "CASINO_FALLING_TITLE", "CASINO_FALLING_TEXT"},
    {CasinoDialog::GAME_PONG, 25, 125, "CASINO_BOMB_TITLE", "CASINO_BOMB_TEXT"},
    {CasinoDialog::GAME_DEUX, 30, 150, "CASINO_SLOTS_DEUX_TITLE", "CASINO_SLOTS_DEUX_TEXT"},
    // The punch total is paid instead of a prize.
    {CasinoDialog::GAME_PUNCH, 10, 0, "CASINO_PUNCH_TITLE", "CASINO_PUNCH_TEXT"},
};

// Indexed by Clip, so the order must match the enumerators.
constexpr const char* kClipItems[CasinoDialog::CLIP_COUNT] = {
    "+audioPayCoin", "+audioCoinEarnBunch", "+audioSimonLose", "+audioSlotSpin", "+audioSlotStop",
    "+audioSimon1",  "+audioSimon2",        "+audioSimon3",    "+audioSimon4",
};

constexpr int kTextWidth = 600;
constexpr int kTextCentre = 400;
// The alpha at which fades to full end, and the value handed to the three colour channels when
// only the opacity is to change.
constexpr int kOpaque = 128;
// Index into the profile's trophyCounts; the notice text "showtrophy18" carries the same number
// and must change with it.
constexpr int kAllWinsTrophy = 18;
constexpr int kAllWinsTrophyDelay = 25;
constexpr int kLifetimeTrophyDelay = 1;
constexpr int kTooExpensiveDelay = 110;
constexpr int kPlayAgainDelay = 20;

lang::String resource(const char* key) {
    return lang::String::getResourceString(key);
}

// Loads on the first call and keeps the image in the caller's pointer, so later openings and
// rounds reuse it. The reference belongs to that member until the destructor releases it.
window::Image* loadImage(window::Image*& cache, const char* item) {
    if (!cache) cache = new window::Image(item);
    return cache;
}

}  // namespace

CasinoDialog::CasinoDialog() = default;

CasinoDialog::~CasinoDialog() {
    releaseClips();
    lang::releaseAndClear(playImage_);
    lang::releaseAndClear(playAgainImage_);
}

void CasinoDialog::setRandomSource(sprite::RandomSource* source) {
    s_randomSource = source;
}

int CasinoDialog::draw(int n) {
    return s_randomSource ? s_randomSource->getInt(n) : m_RNG.getInt(n);
}

// --- children ---------------------------------------------------------------------------------------

sprite::Sprite* CasinoDialog::child(const char* name) {
    // The cast gives null for a missing child and for one of another type alike, so callers test a
    // single case. The three lookups below work the same way.
    return dynamic_cast<sprite::Sprite*>(getSpriteBase(name));
}

sprite::AnimateSprite* CasinoDialog::animated(const char* name) {
    return dynamic_cast<sprite::AnimateSprite*>(getSpriteBase(name));
}

sprite::ButtonSprite* CasinoDialog::button(const char* name) {
    return dynamic_cast<sprite::ButtonSprite*>(getSpriteBase(name));
}

sprite::NewFontSprite* CasinoDialog::text(const char* name) {
    return dynamic_cast<sprite::NewFontSprite*>(getSpriteBase(name));
}

void CasinoDialog::showChild(const char* name, bool on) {
    if (sprite::SpriteBase* s = getSpriteBase(name)) s->show(on);
}

// A width of 0 leaves the text unwrapped, as for the one-line win count. The child is shown even
// if it was hidden before.
void CasinoDialog::showText(const char* name, const lang::String& value, int width) {
    sprite::NewFontSprite* t = text(name);
    if (!t) return;
    t->setText(value.c_str());
    if (width > 0) t->wrapToWidth(width);
    t->show(true);
}

// The copy comes with a reference of its own. Once add has put it in the child list, that
// reference is released and the returned pointer is only borrowed from the list. A copy that is
// not a T is never added, so the release drops it and the result is null.
template <class T>
T* CasinoDialog::copyOf(sprite::Sprite* templ) {
    if (!templ) return nullptr;
    sprite::Sprite* made = templ->copy();
    T* typed = dynamic_cast<T*>(made);
    if (typed) add(typed, templ);
    lang::release(made);
    return typed;
}

// The template's body is in this source file, so other source files can link only to the types
// instantiated here; a new sprite type needs its own line.
template sprite::AnimateSprite* CasinoDialog::copyOf<sprite::AnimateSprite>(sprite::Sprite*);
template sprite::ButtonSprite* CasinoDialog::copyOf<sprite::ButtonSprite>(sprite::Sprite*);
template sprite::NumberSprite* CasinoDialog::copyOf<sprite::NumberSprite>(sprite::Sprite*);
template MonteSprite* CasinoDialog::copyOf<MonteSprite>(sprite::Sprite*);

// Uses a sprite as a timer: it is sent to the place where it already stands, taking the given
// number of frames, and its arrival notice reaches action with the text. Any sprite used this way
// must also be covered by cancelNotices.
void CasinoDialog::timerMove(sprite::AnimateSprite* s, int frames, const char* action) {
    if (!s) return;
    lang::Ref<lang::String> notice = lang::Ref<lang::String>::adopt(new lang::String(action));
    s->setDestination(s->getX(), s->getY(), frames);
    s->setNotify(this, notice.get());
}

void CasinoDialog::fadeInFromClear(sprite::AnimateSprite* s, int frames) {
    if (!s) return;
    // The alpha goes to 0 before the sprite is shown, otherwise it could appear at its old opacity
    // before the fade begins.
    setOpacity(s, 0);
    s->setAlphaDestination(kOpaque, frames);
    s->show(true);
}

void CasinoDialog::setOpacity(sprite::Sprite* s, int alpha) {
    if (s) s->setColorBalance(alpha, kOpaque, kOpaque, kOpaque);
}

// --- sounds -------------------------------------------------------------------------------------------

void CasinoDialog::loadClip(Clip clip) {
    // A clip already loaded is kept, so every set-up may ask for it. HideAllCasinoSprites drops
    // all clips, which is why the OK press loads them anew after each opening.
    if (clips_[clip]) return;
    clips_[clip] = new window::AudioClip;
    clips_[clip]->load(kClipItems[clip], window::AudioClip::CLIP_SAMPLE);
}

void CasinoDialog::playClip(Clip clip) {
    // A clip that was not loaded, or was released meanwhile, stays silent.
    if (clips_[clip] && Tumbelo4Canvas::g_CanvasInstance)
        Tumbelo4Canvas::g_CanvasInstance->playSound(clips_[clip]);
}

void CasinoDialog::releaseClips() {
    // Each slot is also set to null; loadClip relies on that to load again and playClip to skip.
    for (window::AudioClip*& clip : clips_) lang::releaseAndClear(clip);
}

void CasinoDialog::playSound(int n) {
    if (Tumbelo4Canvas::g_CanvasInstance) Tumbelo4Canvas::g_CanvasInstance->playAudio(n);
}

// --- the profile --------------------------------------------------------------------------------------

void CasinoDialog::update(int casino) {
    // Stored unchecked: code that indexes the profile asks validCasino first, and show uses table
    // entry 0 for a number out of range. The game, cost and prize change only at the next opening.
    casino_ = casino;
}

int CasinoDialog::wins() const {
    if (!userData_ || !validCasino()) return 0;
    // Only the returned number is capped; the count in the record goes on rising.
    return static_cast<int>(std::min<uint32_t>(userData_->casinoWins[casino_ - 1], kMostWinsCounted));
}

uint32_t CasinoDialog::coins() const {
    // Without a record there are 0 coins, and as each offer costs at least 1, no round can then be
    // started.
    return userData_ ? userData_->coins : 0;
}

// --- building -----------------------------------------------------------------------------------------

void CasinoDialog::setData(sprite::DataLoader& loader) {
    // The base must come first: the lookups by name and the builders below work on the children it
    // creates.
    DialogSprite::setData(loader);
    showChild("clickplaytostart", false);
    particles_ = new sprite::ParticleSprite(100, 100);
    if (sprite::NewFontSprite* title = text("title")) {
        title->setPosition(kTextCentre, 130);
        title->show(false);
    }
    if (sprite::NewFontSprite* description = text("text")) {
        description->setLeading(-2);
        description->setPosition(kTextCentre, 205);
        description->show(false);
    }
    if (sprite::ButtonSprite* ok = button("bdescriptionok")) {
        // Centred under the title and the description.
        ok->setPosition(kTextCentre - ok->getWidth() / 2, 450);
        ok->show(false);
    }
    showChild("punchcover", false);
    buildSlots();
    buildDeux();
    buildMonte();
    buildMole();
    buildSimon();
    buildMemory();
    buildPong();
    buildPunch();
    buildFalling();
    if (sprite::SpriteBase* prompt = getSpriteBase("clickplaytostart")) add(prompt);
    // The child list holds the particles from here on, so the reference from new is given back and
    // particles_ stays a borrowed pointer.
    add(particles_);
    particles_->release();
    particles_->show(false);
    // Must be set before the call below, which returns at once while the flag is false.
    built_ = true;
    HideAllCasinoSprites();
}

void CasinoDialog::unloadAll() {
}

// Takes one sprite of the selected game as the sign that its sprites were built. When it is null,
// the play press is refused before any coin is taken.
bool CasinoDialog::selectedGameBuilt() {
    switch (gameType_) {
        case GAME_SLOTS:
            return slots_.cells[2][2] != nullptr;
        case GAME_DEUX:
            return deux_.reels[2] != nullptr;
        case GAME_MONTE:
            return monte_.blocks[8] != nullptr;
        case GAME_MOLE:
            return mole_.bombs[6][3] != nullptr;
        case GAME_SIMON:
            return simon_.padButtons[3] != nullptr;
        case GAME_MEMORY:
            return memory_.covers[5][2] != nullptr;
        case GAME_PONG:
            return pong_.paddle != nullptr;
        case GAME_PUNCH:
            return punch_.totalSprite != nullptr;
        case GAME_FALLING:
            return falling_.items[9] != nullptr;
    }
    return false;
}

// --- opening and closing ------------------------------------------------------------------------------

void CasinoDialog::show(bool on) {
    if (!on) {
        HideAllCasinoSprites();
        // Timers still running are cut off before the dialog is hidden, and clearing playing_
        // below stops the game's frame step and presses.
        cancelNotices();
        DialogSprite::show(false);
        playing_ = false;
        return;
    }
    // A container's fades show it again while visible: only the first showing opens the casino.
    const bool opening = !visible();
    DialogSprite::show(true);
    if (!opening || !built_) return;
    if (sprite::ButtonSprite* play = button("buttonplay")) {
        play->show(false);
        // An earlier round may have left the "play again" picture on this button, so every opening
        // puts the first one back.
        play->setImage(loadImage(playImage_, "+iCasinoPlay"), 1, 2);
    }
    showChild("CasinoLose", false);
    showChild("CasinoWin", false);
    if (userData_ && validCasino()) userData_->casinoVisited[casino_ - 1] = 1;
    UpdateCoinUI();
    showText("winstext", resource("STR_WINS") + wins(), 0);
    // Entry 0 keeps the lookup within the table when the number is not 1 to 10; the visit above
    // and the wins are then not recorded.
    const Offer& offer = kOffers[validCasino() ? casino_ : 0];
    gameType_ = offer.game;
    cost_ = offer.cost;
    prize_ = offer.prize;
    showText("title", resource(offer.titleKey), kTextWidth);
    sprite::ButtonSprite* ok = button("bdescriptionok");
    // Coins equal to the cost are enough: casino 4 costs 10, so 10 coins show the description with
    // OK, while 9 show the cost notice and no OK. Without OK the play button does not appear.
    if (coins() < static_cast<uint32_t>(cost_)) {
        lang::String notice = resource("STR_CASINOCOST");
        notice.replace("%COST%", lang::String(cost_));
        showText("text", notice, kTextWidth);
        if (ok) ok->show(false);
    } else {
        showText("text", resource(offer.textKey), kTextWidth);
        if (ok) {
            ok->show(true);
            ok->enable(true);
        }
    }
}

// A round left by closing sends none of its notices to a later opening.
void CasinoDialog::cancelNotices() {
    // These sprites, and the Simon tiles below, carry timed notices. buttonplay brings the play
    // button back, and buttonexit serves both the slots' spin and the notice about missing coins.
    for (const char* name : {"MonteCoin", "buttonplay", "buttonexit"})
        if (sprite::AnimateSprite* s = animated(name)) s->setNotify(nullptr, nullptr);
    for (auto& pad : simon_.pads)
        for (sprite::AnimateSprite* tile : pad)
            if (tile) tile->setNotify(nullptr, nullptr);
}

// --- input --------------------------------------------------------------------------------------------

int CasinoDialog::mouseDown(window::Event* e) {
    if (!visible()) return DIALOG_MISS;
    // A modal dialog swallows presses outside itself, so that nothing behind it reacts; otherwise
    // they count as a miss.
    if (!hittest(e->x, e->y)) return modal ? DIALOG_SWALLOWED : DIALOG_MISS;
    // The base finds the button under the pointer and leaves its name in actionString, which the
    // branches below read and partly replace for the caller.
    const int answer = DialogSprite::mouseDown(e);
    if (answer == DIALOG_BUTTON) {
        if (actionString.equalsIgnoreCase("bdescriptionok")) {
            if (sprite::ButtonSprite* play = button("buttonplay")) {
                play->show(true);
                play->enable(true);
            }
            showChild("title", false);
            showChild("text", false);
            showChild("bdescriptionok", false);
            loadClip(CLIP_PAY);
            loadClip(CLIP_WIN);
            loadClip(CLIP_LOSE);
            // Only lays out the board. playing_ is still false, so nothing is paid and the game
            // gets no presses until the play button is pressed.
            setUpSelectedGame(true);
        } else if (actionString.equalsIgnoreCase("buttonexit")) {
            // The exit button may be carrying a pending spin or missing-coins notice, which must
            // not arrive once the player leaves.
            if (sprite::AnimateSprite* exit = animated("buttonexit")) exit->setNotify(nullptr, nullptr);
            actionString = "exitcasino";
        } else if (actionString.equals("bPunchStop")) {
            if (playing_ && gameType_ == GAME_PUNCH) stopPunch();
        } else if (actionString.equals("PopUpOk")) {
            // The answer still reports a button, but the caller finds no action to carry out.
            actionString = lang::String();
        } else if (actionString.equalsIgnoreCase("buttonplay") && !playing_) {
            // The round is paid before it starts, so the coins must cover it.
            if (coins() < static_cast<uint32_t>(cost_) || !selectedGameBuilt()) {
                actionString = lang::String();
                return answer;
            }
            actionString = "casinoplay";
            showChild("CasinoLose", false);
            showChild("CasinoWin", false);
            showChild("clickplaytostart", false);
            playing_ = true;
            // Stays disabled until the "showplaybutton" notice enables it again, so a running
            // round cannot be paid for twice.
            if (sprite::ButtonSprite* play = button("buttonplay")) play->enable(false);
            // A missing record counts as 0 coins and has already been turned away by the coin
            // test, which also keeps this unsigned subtraction from wrapping. With 12 coins,
            // casino 2 leaves 12 - 3 = 9.
            userData_->coins -= static_cast<uint32_t>(cost_);
            UpdateCoinUI();
            playClip(CLIP_PAY);
            startSelectedGame();
            // Returning here keeps the press that starts the round from also reaching the game as
            // its first move.
            return DIALOG_BUTTON;
        }
    }
    // During a round the game sees each press that gets this far, even one that hit a button;
    // Monte is also told what the base answered.
    if (playing_) pressSelectedGame(e, answer);
    return answer;
}

void CasinoDialog::pressSelectedGame(window::Event* e, int answer) {
    const int x = localX(e);
    const int y = localY(e);
    switch (gameType_) {
        case GAME_DEUX:
            pressDeux(x, y);
            break;
        case GAME_MONTE:
            pressMonte(x, y, answer);
            break;
        case GAME_MOLE:
            pressMole(x, y);
            break;
        case GAME_SIMON:
            pressSimon(x, y);
            break;
        case GAME_MEMORY:
            pressMemory(x, y);
            break;
        case GAME_PUNCH:
            pressPunch(x, y);
            break;
        case GAME_FALLING:
            pressFalling(x, y);
            break;
        // These two take no presses: the slots stop without the player, and Pong is steered by
        // pointer moves.
        case GAME_SLOTS:
        case GAME_PONG:
            break;
    }
}

// Runs without the canvas monitor. It takes no monitor of the dialog's either: the frame step's
// notices reach the dialog's name table while the child list is held, so holding the dialog across
// the base's walk of the children would invert that order. The paddle's place goes to the frame step
// through an atomic, and the reels are tested under the child list's monitor, as the frame step
// changes them.
bool CasinoDialog::mouseMove(window::Event* e) {
    // Pointer moves arrive on the input thread, while the frame step enables and hides the same
    // buttons under the canvas monitor: the moves take it too.
    lang::Object& monitor = Tumbelo4Canvas::g_CanvasInstance
                                ? static_cast<lang::Object&>(*Tumbelo4Canvas::g_CanvasInstance)
                                : static_cast<lang::Object&>(*this);
    lang::Lock lock(monitor, true);
    if (playing_ && gameType_ == GAME_PONG) {
        pongPaddleTo(localX(e));
    } else if (playing_ && gameType_ == GAME_DEUX) {
        lang::Lock lock(childLock(), true);
        for (sprite::AnimateSprite* reel : deux_.reels) {
            // A move over a reel is answered here and does not reach the base; all other moves go
            // on to it.
            if (reel && reel->hittest(localX(e), localY(e))) return true;
        }
    }
    return DialogSprite::mouseMove(e);
}

// --- the selected game --------------------------------------------------------------------------------

void CasinoDialog::setUpSelectedGame(bool first) {
    // With first true, the board is laid out after OK, before anything is paid; with first false,
    // a paid round is set up.
    switch (gameType_) {
        case GAME_SLOTS:
            setUpSlots(first);
            break;
        case GAME_DEUX:
            setUpDeux(first);
            break;
        case GAME_MONTE:
            setUpMonte(first);
            break;
        case GAME_MOLE:
            setUpMole(first);
            break;
        case GAME_SIMON:
            setUpSimon(first);
            break;
        case GAME_MEMORY:
            setUpMemory(first);
            // Only the set-up before the first round does this; later rounds go straight on with
            // the new board.
            if (first) hideMemoryBoard();
            break;
        case GAME_PONG:
            setUpPong(first);
            break;
        case GAME_PUNCH:
            setUpPunch(first);
            break;
        case GAME_FALLING:
            setUpFalling(first);
            break;
    }
}

void CasinoDialog::startSelectedGame() {
    switch (gameType_) {
        case GAME_SLOTS:
            setUpSlots(false);
            // The reels are reset now and spin 17 frames later, when the notice makes action call
            // SpinSlots. The exit button is free to be the timer, since its other notice is set
            // only at the end of a round.
            timerMove(animated("buttonexit"), 17, "spinslots");
            break;
        case GAME_MONTE:
            startMonte();
            break;
        default:
            setUpSelectedGame(false);
            break;
    }
}

bool CasinoDialog::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    // The game moves first, so the base's step over the children that follows already works with
    // the new state.
    if (playing_) {
        switch (gameType_) {
            case GAME_FALLING:
                nextFrameFalling(frame);
                break;
            case GAME_MONTE:
                nextFrameMonte(frame);
                break;
            case GAME_SLOTS:
                nextFrameSlots(frame);
                break;
            case GAME_MOLE:
                nextFrameMole(frame);
                break;
            case GAME_SIMON:
                nextFrameSimon(frame);
                break;
            case GAME_MEMORY:
                nextFrameMemory(frame);
                break;
            case GAME_PONG:
                nextFramePong(frame);
                break;
            case GAME_PUNCH:
            case GAME_DEUX:
                break;
        }
    }
    return DialogSprite::nextFrame(frame, changed, region);
}

// --- notices ------------------------------------------------------------------------------------------

bool CasinoDialog::action(window::Event* e) {
    // A notice that arrives after closing is dropped, so it cannot bring sprites back onto a
    // hidden dialog.
    if (!visible()) return true;
    if (!e || !e->arg || !e->arg->typeof("String")) return false;
    const auto& notice = *static_cast<lang::String*>(e->arg);
    auto* target = dynamic_cast<sprite::AnimateSprite*>(e->target);
    // Tests the notice's text and, on a match, takes the notice off its sprite before the branch
    // runs. In the other order, a new notice set by the branch on the same sprite would be wiped
    // out.
    auto handled = [&](const char* name) {
        if (!notice.equals(name)) return false;
        if (target) target->setNotify(nullptr, nullptr);
        return true;
    };
    if (handled("showtooexpensivetext")) {
        // The board makes way for the text. The play button has been disabled since the round
        // began and is not enabled on this path.
        HideAllCasinoSprites();
        showChild("CasinoLose", false);
        showChild("CasinoWin", false);
        showText("text", resource("STR_NOTENOUGHCOINS"), kTextWidth);
    } else if (handled("fadeoutcoin")) {
        monteCoinFadedIn(target);
    } else if (handled("startmontemovement")) {
        monteCoinGone(target);
    } else if (handled("showfalse")) {
        // Hides whichever sprite sent the notice, so any timer can use this text to make its own
        // sprite disappear.
        if (target) target->show(false);
    } else if (handled("fadeoutblock")) {
        if (target) target->setAlphaDestination(50, 50);
    } else if (handled("spinslots")) {
        SpinSlots();
    } else if (handled("showplaybutton")) {
        if (sprite::ButtonSprite* play = button("buttonplay")) {
            // From the second round of an opening on, the button shows the "play again" picture
            // and fades in from clear over 6 frames.
            play->setImage(loadImage(playAgainImage_, "+iCasinoPlayAgain"), 1, 2);
            play->enable(true);
            play->show(true);
            setOpacity(play, 0);
            play->setAlphaDestination(kOpaque, 6);
        }
    }
    return false;
}

// --- results ------------------------------------------------------------------------------------------

void CasinoDialog::ShowWin(int prize) {
    // Places the sign before it is shown; the position depends on the game and, in Monte, on the
    // block with the coin.
    PlaceCasinoWin();
    playing_ = false;
    showChild("CasinoWin", true);
    Tumbelo4Canvas* canvas = Tumbelo4Canvas::g_CanvasInstance;
    if (userData_) {
        if (validCasino()) {
            uint32_t& count = userData_->casinoWins[casino_ - 1];
            // Stops at the largest value, because wrapping to 0 would make the casino look never
            // won and let the trophy below be earned again.
            if (count < std::numeric_limits<uint32_t>::max()) ++count;
            const bool everyCasino =
                std::all_of(std::begin(userData_->casinoWins), std::end(userData_->casinoWins),
                            [](uint32_t w) { return w != 0; });
            // True only for the win that completes the set. If this was the last casino without a
            // win, its count goes from 0 to 1 and the trophy is given; at its next win the count
            // is 2 and nothing happens.
            if (count == 1 && everyCasino) {
                uint16_t& trophy = userData_->trophyCounts[kAllWinsTrophy];
                if (trophy < std::numeric_limits<uint16_t>::max()) ++trophy;
                // Each trophy notice is a notification of its own, so that none replaces another.
                if (canvas) canvas->setNotify(kAllWinsTrophyDelay, "showtrophy18", 0, nullptr, nullptr);
            }
        }
    }
    playClip(CLIP_WIN);
    showText("winstext", resource("STR_WINS") + wins(), 0);
    // The prize must be in the record before the next round is scheduled, as that compares the
    // coins with the cost: a player who spent the last coin may afford another round again.
    payOut(prize);
    scheduleNextRound();
}

void CasinoDialog::payOut(int prize) {
    if (!userData_) return;
    // A negative prize pays nothing; cast directly to unsigned, it would turn into a huge amount.
    // The result tells whether this payment earned the lifetime trophy.
    const bool lifetimeTrophy = userData_->earnCoins(static_cast<uint32_t>(std::max(prize, 0)));
    UpdateCoinUI();
    Tumbelo4Canvas* canvas = Tumbelo4Canvas::g_CanvasInstance;
    if (lifetimeTrophy && canvas)
        canvas->setNotify(kLifetimeTrophyDelay, "showtrophy13", 0, nullptr, nullptr);
}

// The losing end of a round. The cost was taken at the start, so no coins change here.
void CasinoDialog::roundOver() {
    playClip(CLIP_LOSE);
    PlaceCasinoLose();
    if (gameType_ == GAME_MEMORY) showChild("generictext", false);
    if (gameType_ == GAME_PUNCH) revealPunch();
    showChild("CasinoLose", true);
    // Cleared before scheduling, so the game gets no further frame steps or presses while the
    // timer runs.
    playing_ = false;
    scheduleNextRound();
}

// Exactly one of two timers starts. In casino 5, at 10 a round, 10 coins bring the play button
// back after 20 frames, while 9 coins lead to the missing-coins text after 110.
void CasinoDialog::scheduleNextRound() {
    if (coins() < static_cast<uint32_t>(cost_))
        timerMove(animated("buttonexit"), kTooExpensiveDelay, "showtooexpensivetext");
    else
        timerMove(animated("buttonplay"), kPlayAgainDelay, "showplaybutton");
}

bool CasinoDialog::slotsGame() const {
    return gameType_ == GAME_SLOTS || gameType_ == GAME_DEUX;
}

void CasinoDialog::PlaceCasinoWin() {
    int y = gameType_ == GAME_SIMON ? 230 : 225;
    // The sign moves up for both slots games and for a Monte coin under blocks 3 to 5: block 4
    // gives y 110, block 2 gives 225.
    if (slotsGame() || (gameType_ == GAME_MONTE && monte_.coinBlock >= 3 && monte_.coinBlock <= 5)) y = 110;
    if (sprite::Sprite* sign = child("CasinoWin")) sign->setPosition(252, y);
}

void CasinoDialog::PlaceCasinoLose() {
    int y = 225;
    // The range is one block wider on each side than for the win sign, so with the coin under
    // block 2 this sign stands at 110 and the win sign at 225.
    if (slotsGame() || (gameType_ == GAME_MONTE && monte_.coinBlock >= 2 && monte_.coinBlock <= 6)) y = 110;
    if (sprite::Sprite* sign = child("CasinoLose")) sign->setPosition(252, y);
}

// --- the coin display ---------------------------------------------------------------------------------

void CasinoDialog::UpdateCoinUI() {
    if (!userData_) return;
    auto* number = dynamic_cast<sprite::NumberSprite*>(getSpriteBase("coins"));
    // The display takes an int, so larger unsigned counts are capped instead of turning negative.
    // The row is placed afterwards because the number's width changes with its digits.
    if (number) number->setNumber(static_cast<int>(std::min<uint32_t>(userData_->coins, INT32_MAX)));
    UpdateCoinUIPlacement();
}

void CasinoDialog::UpdateCoinUIPlacement() {
    sprite::Sprite* icon = child("coinsicon");
    sprite::Sprite* times = child("coinsiconx");
    sprite::Sprite* number = child("coins");
    if (!icon || !times || !number) return;
    // Centres icon, "x" and number as one row on x 400. With an icon of 30 x 30, an "x" of 10 x 10
    // and a number 60 wide, the total is 100: the icon goes to (350, 542), the "x" to (380, 553)
    // and the number to (421, 543), its x being its middle.
    const int numberWidth = number->getBounding().width;
    const int total = icon->getWidth() + times->getWidth() + numberWidth;
    icon->setPosition(400 - total / 2, 557 - icon->getHeight() / 2);
    times->setPosition(icon->getX() + icon->getWidth(),
                       icon->getY() + 1 + (icon->getHeight() - times->getHeight()) / 2);
    number->setPosition(times->getX() + times->getWidth() + 1 + numberWidth / 2, icon->getY() + 1);
}

// --- hiding -------------------------------------------------------------------------------------------

void CasinoDialog::HideAllCasinoSprites() {
    // Before setData has finished there is nothing to hide. The win and lose signs and the play
    // button are not named here; show and action deal with them.
    if (!built_) return;
    hideMonte();
    showChild("clickplaytostart", false);
    hideSlots();
    showChild("generictext", false);
    showChild("title", false);
    showChild("text", false);
    hideSimon();
    for (auto& column : mole_.bombs)
        for (sprite::AnimateSprite* bomb : column)
            if (bomb) bomb->show(false);
    hideMemory();
    // Sprites that could not be built are null in these arrays and are skipped.
    for (sprite::AnimateSprite* item : falling_.items)
        if (item) item->show(false);
    hidePunch();
    if (pong_.bomb) pong_.bomb->show(false);
    if (pong_.paddle) pong_.paddle->show(false);
    // Sounds go with the sprites, so a clip has to be loaded again before the next game can play
    // it.
    releaseClips();
}
