// Simon: four coloured pads, each with its own tone, play a sequence that grows by one random pad per
// turn, and the player repeats it by pressing the pads.

#include <algorithm>

#include "engine/AnimateSprite.h"
#include "engine/RectButtonSprite.h"
#include "game/frontend/casino/CasinoDialog.h"
#include "toolkit/AudioClip.h"

namespace {

constexpr int kPads = 4;
constexpr int kTiles = 16;
// Doubles as the lit mark: simonPadLit compares a tile's alpha with exactly this value, so other
// opacities have to stay off it.
constexpr int kLit = 128;
constexpr int kDim = 50;
constexpr int kPadFrames[kPads] = {0, 1, 2, 4};
constexpr int kFastestStep = 1;

}  // namespace

void CasinoDialog::buildSimon() {
    sprite::Sprite* templ = child("SimonBlock");
    for (int p = 0; p < kPads; ++p) {
        // Pads 0 and 1 form the top row and 2 and 3 the bottom one: pad 3 lands at 251 + 155 =
        // 406, 275.
        const int left = 251 + 155 * (p % 2);
        const int top = p < 2 ? 120 : 275;
        sprite::AnimateSprite* last = nullptr;
        for (int k = 0; k < kTiles; ++k) {
            sprite::AnimateSprite* tile = copyOf<sprite::AnimateSprite>(templ);
            // Pads are built in order, so stopping here leaves the last pad's button null, which
            // the other methods take as a board that is not ready.
            if (!tile) return;
            // Sixteen tiles fill a 4 by 4 square row by row: tile 5 sits in the second column of
            // the second row.
            tile->setPosition(left + tile->getWidth() * (k % 4), top + tile->getHeight() * (k / 4));
            tile->setFrame(kPadFrames[p]);
            tile->show(false);
            simon_.pads[p][k] = tile;
            last = tile;
        }
        if (!simon_.padButtons[p]) {
            // Makes the pad answer the pointer like a button; its press carries an empty action.
            auto* pad = new sprite::RectButtonSprite;
            pad->setPosition(left, top);
            pad->setSize(4 * last->getWidth(), 4 * last->getHeight());
            pad->show(false);
            add(pad, last);
            pad->release();
            simon_.padButtons[p] = pad;
        }
    }
}

void CasinoDialog::hideSimon() {
    for (auto& pad : simon_.pads)
        for (sprite::AnimateSprite* tile : pad)
            if (tile) tile->show(false);
    for (sprite::RectButtonSprite* pad : simon_.padButtons)
        if (pad) pad->show(false);
    showChild("simonprompt", false);
}

void CasinoDialog::setUpSimon(bool first) {
    // The last button exists only when the tiles and buttons of all pads were made, so the loops
    // below need no null checks.
    if (!simon_.padButtons[kPads - 1]) return;
    if (first) {
        showChild("clickplaytostart", true);
        for (int p = 0; p < kPads; ++p) loadClip(static_cast<Clip>(CLIP_SIMON_1 + p));
    }
    // Frames from one pad to the next. The counter starts at about half of that, so the first pad
    // lights on the 13th frame.
    simon_.step = 27;
    simon_.stepCounter = 13;
    simon_.answerTimer = 81;
    simon_.shownLength = 1;
    // The sequence has room for so many pads and no more.
    simon_.targetLength = std::min(wins() + 5, Simon::kLongest);
    simon_.inputMode = false;
    showChild("simonprompt", false);
    simon_.inputIndex = 0;
    for (auto& pad : simon_.pads)
        for (sprite::AnimateSprite* tile : pad) {
            // The first time, the tiles start clear and fade up to the dim level; later rounds put
            // them there directly.
            setOpacity(tile, first ? 0 : kDim);
            if (first) tile->setAlphaDestination(kDim, 10);
            tile->show(true);
        }
    // -1 marks a place not drawn yet. Playback draws it on reaching it and keeps it, so each
    // longer turn repeats the earlier pads.
    std::fill(std::begin(simon_.sequence), std::end(simon_.sequence), -1);
    for (sprite::RectButtonSprite* pad : simon_.padButtons) {
        pad->show(true);
        pad->enable(true);
    }
}

void CasinoDialog::lightSimonPad(int pad) {
    for (sprite::AnimateSprite* tile : simon_.pads[pad]) setOpacity(tile, kLit);
}

void CasinoDialog::dimSimonPad(int pad, int frames) {
    for (sprite::AnimateSprite* tile : simon_.pads[pad]) tile->setAlphaDestination(kDim, frames);
}

bool CasinoDialog::simonPadLit(int pad) {
    // No flag records a lit pad; the alpha of its first tile tells, which works because a pad's
    // tiles are changed together.
    return simon_.pads[pad][0]->getAlpha() == kLit;
}

void CasinoDialog::beginSimonInput() {
    simon_.inputMode = true;
    if (sprite::AnimateSprite* prompt = animated("simonprompt")) fadeInFromClear(prompt, 4);
    simon_.inputIndex = 0;
    // The first press gets five steps, 135 frames at a step of 27; pressSimon allows three for
    // each press after it.
    simon_.answerTimer = simon_.step * 5;
}

void CasinoDialog::nextFrameSimon(int) {
    if (!simon_.padButtons[kPads - 1]) return;
    for (int p = 0; p < kPads; ++p) {
        window::AudioClip* tone = clips_[CLIP_SIMON_1 + p];
        // A lit pad waits for its tone to end before it dims; without a clip it dims on the next
        // frame.
        if (!simonPadLit(p) || (tone && tone->getStatus())) continue;
        dimSimonPad(p, 10);
        // During playback inputIndex counts the pads already shown, so reaching shownLength means
        // the last one has lit. The end of its tone then opens the answer.
        if (simon_.inputIndex == simon_.shownLength && !simon_.inputMode) beginSimonInput();
    }
    if (!simon_.inputMode && simon_.inputIndex < simon_.shownLength) {
        if (--simon_.stepCounter == 0) {
            simon_.stepCounter = simon_.step;
            int& pad = simon_.sequence[simon_.inputIndex];
            // draw includes its bound, so this gives pads 0 to 3.
            if (pad == -1) pad = draw(3);
            lightSimonPad(pad);
            playClip(static_cast<Clip>(CLIP_SIMON_1 + pad));
            ++simon_.inputIndex;
        } else if (simon_.stepCounter == 10 && simon_.inputIndex > 0) {
            // Cuts off a pad still lit shortly before the next one, so the same pad twice in a row
            // shows as two flashes. The last pad does not come here: the loop above dims it and
            // opens the answer.
            const int previous = simon_.sequence[simon_.inputIndex - 1];
            if (simonPadLit(previous)) dimSimonPad(previous, 10);
        }
    }
    // The timer counts down only while an answer is awaited, as the earlier conditions are tested
    // first.
    if (simon_.inputMode && simon_.inputIndex < simon_.shownLength && --simon_.answerTimer == 0)
        simonTooLate();
}

void CasinoDialog::simonTooLate() {
    playing_ = false;
    // inputIndex is below shownLength here, so the entry has been drawn and names the pad the
    // player still owed.
    const int expected = simon_.sequence[simon_.inputIndex];
    lightSimonPad(expected);
    for (sprite::AnimateSprite* tile : simon_.pads[expected]) timerMove(tile, 50, "fadeoutblock");
    simon_.inputMode = false;
    showChild("simonprompt", false);
    roundOver();
}

void CasinoDialog::pressSimon(int x, int y) {
    if (!simon_.padButtons[kPads - 1]) return;
    if (!simon_.inputMode) {
        // A press once the last pad has lit starts the answer without waiting for its tone.
        if (simon_.inputIndex != simon_.shownLength) return;
        beginSimonInput();
    }
    int pressed = -1;
    for (int p = 0; p < kPads; ++p)
        for (sprite::AnimateSprite* tile : simon_.pads[p])
            if (tile->hittest(x, y)) pressed = p;
    if (pressed < 0) return;
    // beginSimonInput has set inputIndex back to 0, so after an early press this is the sequence's
    // first pad and not the place past its end.
    const int expected = simon_.sequence[simon_.inputIndex];
    if (pressed != expected) {
        playing_ = false;
        roundOver();
        lightSimonPad(expected);
        showChild("simonprompt", false);
        simon_.inputMode = false;
        return;
    }
    lightSimonPad(pressed);
    dimSimonPad(pressed, 20);
    ++simon_.inputIndex;
    simon_.answerTimer = simon_.step * 3;
    playClip(static_cast<Clip>(CLIP_SIMON_1 + pressed));
    if (simon_.inputIndex < simon_.shownLength) return;
    if (simon_.shownLength < simon_.targetLength) {
        // inputIndex equals the old shownLength here, so the sequence grows by one; the new place
        // still holds -1 until playback reaches it.
        simon_.shownLength = simon_.inputIndex + 1;
        showChild("simonprompt", false);
        simon_.inputIndex = 0;
        // Quickens each turn down to a step of 20, then only on even lengths: 27 falls to 26 at
        // length 2 and to 20 at length 8, stays at length 9 and becomes 19 at length 10.
        if (simon_.step > 20 || simon_.shownLength % 2 == 0) {
            // The pace stops at one pad a frame: a step of 0 would never play the sequence.
            simon_.step = std::max(simon_.step - 1, kFastestStep);
            simon_.answerTimer = simon_.step * 3;
        }
        // With inputIndex back at 0, leaving input mode sends nextFrameSimon into playback again.
        simon_.inputMode = false;
        // A pause of two steps before the longer sequence plays.
        simon_.stepCounter = simon_.step * 2;
    } else {
        for (int p = 0; p < kPads; ++p) lightSimonPad(p);
        simon_.inputMode = false;
        showChild("simonprompt", false);
        playing_ = false;
        ShowWin(prize_);
    }
}
