/*
 * Turns presses and drags on plain sprites into stored options. setData finds the sprites and the
 * knob range; setUserAndSounds then puts them in the stored state, so it must come second. After
 * that mouseDown picks a control through controlAt: a mark changes at once in pressMark, while a
 * knob becomes dragged_ and follows mouseMove until mouseUp lets it go. No field keeps a volume,
 * as it is worked out from the knob's x when needed.
 */
#include "game/frontend/OptionsSprite.h"

#include <algorithm>

#include "corelib/platform/Platform.h"
#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/TextSprite.h"
#include "engine/User.h"
#include "toolkit/AudioClip.h"
#include "toolkit/Event.h"
#include "toolkit/Font.h"
#include "toolkit/Frame.h"

QW_DEFINE_CLASS(OptionsSprite)

namespace {

// A mark or knob takes presses over its whole area, hidden or not; the area is taken afresh, as a
// sprite hidden before it was ever drawn has no cached bounds.
bool covers(sprite::Sprite* s, int x, int y) {
    if (!s) return false;
    const util::RectangleNM& r = s->getBounding();
    // The right and bottom edges are exclusive. The sums are made in 64 bits, so a large position
    // plus a size cannot overflow int.
    return r.x <= x && x < int64_t{r.x} + r.width && r.y <= y && y < int64_t{r.y} + r.height;
}

}  // namespace

// Gives up the four references taken in setUserAndSounds. The frame and the child sprites are not
// held, so they are not released here.
OptionsSprite::~OptionsSprite() {
    lang::releaseAndClear(user_);
    lang::releaseAndClear(music1_);
    lang::releaseAndClear(music2_);
    lang::releaseAndClear(effect_);
}

sprite::Sprite* OptionsSprite::child(const char* name) {
    return dynamic_cast<sprite::Sprite*>(getSpriteBase(name));
}

void OptionsSprite::setData(sprite::DataLoader& loader) {
    DialogSprite::setData(loader);
    musicKnob_ = child("sliderMusic");
    effectsKnob_ = child("sliderFX");
    close_ = dynamic_cast<sprite::ButtonSprite*>(getSpriteBase("bclose"));
    normal_ = child("normal");
    hard_ = child("hard");
    full_ = child("full");
    hiliting_ = child("hiliting");
    specialFX_ = child("specialFX");
    if (auto* version = dynamic_cast<sprite::TextSprite*>(getSpriteBase("version"))) {
        lang::Ref<window::Font> font =
            lang::Ref<window::Font>::adopt(new window::Font(platform_independent::FontName(), 0, 10));
        version->setFont(font.get());
        version->setColors(window::Color::white, window::Color::black);
        version->setText((lang::String("v") + kVersion).c_str());
    }
    const lang::IntArray& numbers = loader.getNumbers();
    knobMin_ = numbers.length > 0 ? numbers[0] : 0;
    // With fewer than two numbers both ends are equal. The range is then empty, which both
    // conversions below test for before they divide or scale.
    knobMax_ = numbers.length > 1 ? numbers[1] : knobMin_;
    imagesLoaded_ = true;
}

int OptionsSprite::knobXOfVolume(int volume) const {
    if (knobMax_ <= knobMin_) return knobMin_;
    // A stored volume outside 0 to kMaxVolume still puts the knob on its row.
    const int v = std::clamp(volume, 0, kMaxVolume);
    // With a range of 100 to 300, volume 100 gives 100 / 255 * 200 = 78.4, cut to 78, so x is 178.
    return knobMin_ + static_cast<int>(static_cast<double>(v) / kMaxVolume * (knobMax_ - knobMin_));
}

int OptionsSprite::volumeAtKnob(int x) const {
    // An empty range holds no volume: dividing by it would be undefined.
    if (knobMax_ <= knobMin_) return -1;
    // The reverse of knobXOfVolume, but not an exact one: with a range of 100 to 300, x 178 gives
    // 78 / 200 * 255 = 99.45, cut to 99, although the knob was placed there for volume 100.
    const int within = std::clamp(x, knobMin_, knobMax_) - knobMin_;
    return static_cast<int>(static_cast<double>(within) / (knobMax_ - knobMin_) * kMaxVolume);
}

void OptionsSprite::setKnobVolume(sprite::Sprite* knob, int volume) {
    if (knob) knob->setPosition(knobXOfVolume(volume), knob->getY());
}

void OptionsSprite::setOption(const char* key, int value) {
    if (user_) user_->setIntOption(key, value);
}

void OptionsSprite::setUserAndSounds(sprite::User* user, window::AudioClip* music1, window::AudioClip* music2,
                                     window::AudioClip* effect) {
    lang::assignRef(user_, user);
    lang::assignRef(music1_, music1);
    lang::assignRef(music2_, music2);
    lang::assignRef(effect_, effect);
    // The clips are taken over even without a store; the knobs and marks then stay as they are.
    if (!user_) return;
    setKnobVolume(effectsKnob_, user_->getIntOption("VOLUMEFX", kDefaultEffectsVolume));
    setKnobVolume(musicKnob_, user_->getIntOption("VOLUMEMUSIC", kDefaultMusicVolume));
    // The data file shows every mark; only those of options that are off are hidden here.
    sprite::Sprite* unchosen = user_->getIntOption("DIFFICULTY", 1) == 1 ? hard_ : normal_;
    // A stored difficulty other than 1 counts as hard, and a missing one as normal.
    if (unchosen) unchosen->show(false);
    if (hiliting_ && user_->getIntOption("hiliteBlocks", 1) != 1) hiliting_->show(false);
    if (specialFX_ && user_->getIntOption("specialFX", 1) != 1) specialFX_->show(false);
}

void OptionsSprite::setMusicVolume() {
    // -1 stands for a missing knob as well as an empty range; neither may overwrite the stored
    // volume.
    const int volume = musicKnob_ ? volumeAtKnob(musicKnob_->getX()) : -1;
    if (volume < 0) return;
    setOption("VOLUMEMUSIC", volume);
    if (music1_) music1_->setVolumeAbsolute(volume);
    if (music2_) music2_->setVolumeAbsolute(volume);
}

void OptionsSprite::setFXVolume() {
    const int volume = effectsKnob_ ? volumeAtKnob(effectsKnob_->getX()) : -1;
    if (volume < 0) return;
    setOption("VOLUMEFX", volume);
    // This call is static and sets the master volume, not that of effect_ alone, whereas music is
    // set clip by clip.
    window::AudioClip::setMasterVolume(volume);
}

sprite::Sprite* OptionsSprite::controlAt(int x, int y) {
    // The order decides where areas overlap: a knob is found before a mark. Sprites the data file
    // lacks are null, and covers passes over them.
    for (sprite::Sprite* s : {effectsKnob_, musicKnob_, normal_, hard_, hiliting_, specialFX_, full_}) {
        if (covers(s, x, y)) return s;
    }
    return nullptr;
}

void OptionsSprite::showFullScreenMark() {
    if (full_ && frame_) full_->show(frame_->wantsFullScreen());
}

void OptionsSprite::switchFullScreen() {
    // full_ is not null here: pressMark compares it with a mark from controlAt, which mouseDown
    // has already tested for null.
    const bool on = !full_->visible();
    setOption("FULLSCREEN", on ? 1 : 0);
    full_->show(on);
    if (frame_) frame_->setFullScreen(on, 0);
    // Sets the mark again from what the frame now wants, which outranks the value shown above.
    showFullScreenMark();
}

void OptionsSprite::pressMark(sprite::Sprite* mark) {
    // These two marks act as a pair: a press sets both, and pressing the chosen one again leaves
    // it chosen.
    if (mark == normal_ || mark == hard_) {
        const bool hard = mark == hard_;
        if (normal_) normal_->show(!hard);
        if (hard_) hard_->show(hard);
        setOption("DIFFICULTY", hard ? 2 : 1);
    } else if (mark == full_) {
        switchFullScreen();
    } else {
        // Just the highlighting and special effects marks get this far, because mouseDown deals
        // with the knobs itself. The mark's visibility is the current state of the option.
        const bool on = !mark->visible();
        mark->show(on);
        setOption(mark == hiliting_ ? "hiliteBlocks" : "specialFX", on ? 1 : 0);
    }
}

int OptionsSprite::mouseDown(window::Event* e) {
    const int result = DialogSprite::mouseDown(e);
    if (result == DIALOG_BUTTON && actionString.equalsIgnoreCase("bclose")) {
        show(false);
        return DIALOG_CLOSED;
    }
    if (!visible() || !hittest(e->x, e->y)) return result;
    // Controls are placed relative to the dialog, so the pointer is brought into the same
    // coordinates.
    const int x = e->x - getX();
    const int y = e->y - getY();
    sprite::Sprite* control = controlAt(x, y);
    if (!control) return result;
    if (control == effectsKnob_ || control == musicKnob_) {
        dragged_ = control;
        // Keeps the knob from jumping under the pointer: a press at 185 on a knob at 178 stores 7,
        // and a move to 205 then puts the knob at 198.
        dragOffset_ = x - control->getX();
        knobMoved_ = false;
        if (control == effectsKnob_ && effect_) effect_->play();
        // The music loops while the knob is held, so that the change can be heard; mouseUp stops
        // it.
        if (control == musicKnob_ && music1_) music1_->loop();
    } else {
        pressMark(control);
    }
    return DIALOG_BUTTON;
}

bool OptionsSprite::mouseMove(window::Event* e) {
    const int x = e->x - getX();
    const int y = e->y - getY();
    if (dragged_) {
        // std::clamp is undefined when its upper bound is below the lower one, so std::max keeps
        // the bounds in order for a reversed range.
        const int knobX = std::clamp(x - dragOffset_, knobMin_, std::max(knobMin_, knobMax_));
        // Without a change of x, as when pulling past the end of the row, the effect is not
        // replayed and nothing is stored.
        if (knobX == dragged_->getX()) return true;
        dragged_->setPosition(knobX, dragged_->getY());
        knobMoved_ = true;
        if (dragged_ == effectsKnob_) {
            if (effect_) effect_->play();
            setFXVolume();
        } else {
            setMusicVolume();
        }
        return true;
    }
    const bool overControl = visible() && controlAt(x, y) != nullptr;
    // The base call stands first, so that it runs even when the pointer is over a control.
    return DialogSprite::mouseMove(e) || overControl;
}

int OptionsSprite::mouseUp(window::Event* e) {
    if (dragged_) {
        // A press that did not move the knob stores nothing: turning the position back into a volume
        // would truncate, and every click would lose a step.
        if (dragged_ == effectsKnob_) {
            if (knobMoved_) setFXVolume();
        } else {
            if (knobMoved_) setMusicVolume();
            // Outside the test for movement, because the loop began with the press itself.
            if (music1_) music1_->stop();
        }
        dragged_ = nullptr;
    }
    return DialogSprite::mouseUp(e);
}

bool OptionsSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (visible()) showFullScreenMark();
    return DialogSprite::nextFrame(frame, changed, region);
}
