#pragma once
// The options dialog: a volume knob each for the music and the sound effects, normal or hard play,
// block highlighting, special effects and full screen, and the version. Every change is stored in
// the user store at once and applied at once: volumes reach the music clips and the effects' master
// volume while a knob moves, and full screen is asked of the application frame.
//
// A knob is a sprite moved along a row between the two x of the sub-file's numbers; a mark is a
// sprite shown while its option is on, whose area takes presses shown or not. The full-screen mark
// shows the state last asked of the frame, so that it never flickers back while the switch is on
// its way, and follows changes made elsewhere (Escape leaves full screen).
//
// Runs under the canvas monitor (presses on the input thread, the frame step on the render thread);
// it takes no lock of its own.

#include "engine/DialogSprite.h"

namespace sprite {
class ButtonSprite;
class Sprite;
class User;
}  // namespace sprite

namespace window {
class AudioClip;
class Frame;
}  // namespace window

class OptionsSprite : public sprite::DialogSprite {
    QW_DECLARE_CLASS(OptionsSprite)

public:
    static constexpr int kMaxVolume = 255;
    static constexpr int kDefaultMusicVolume = 100;
    static constexpr int kDefaultEffectsVolume = 255;
    static constexpr const char* kVersion = "3.11";

    OptionsSprite() = default;
    ~OptionsSprite() override;

    // While visible, the full-screen mark follows the frame; then the dialog's step.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // Binds the knobs, marks, close button and version text; the knob range is the sub-file's first
    // two numbers.
    void setData(sprite::DataLoader& loader) override;
    // "bclose" hides the dialog (2); a knob starts a drag, a mark switches its option (1).
    int mouseDown(window::Event* e) override;
    // Ends a drag, storing the volume when the knob moved.
    int mouseUp(window::Event* e) override;
    // Drags a knob; otherwise true over a knob, a mark or a button.
    bool mouseMove(window::Event* e) override;

    // Holds the store and the clips (the canvas's two music tracks and one effect sample), and puts
    // the knobs and marks in the stored state. Applies no volume.
    void setUserAndSounds(sprite::User* user, window::AudioClip* music1, window::AudioClip* music2,
                          window::AudioClip* effect);
    // The frame that switches full screen; not held: the frame outlives its canvas and dialogs.
    void setFrame(window::Frame* frame) { frame_ = frame; }
    // The volume of a knob's position, stored and applied.
    void setMusicVolume();
    void setFXVolume();

    // A knob's x for a volume, and the volume of a knob's x; -1 when the knob range is empty.
    int knobXOfVolume(int volume) const;
    int volumeAtKnob(int x) const;

    bool typeof(const char* name) const override {
        return nameIs(name, "OptionsSprite") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "OptionsSprite"; }

private:
    sprite::Sprite* child(const char* name);
    // The first knob or mark whose area holds the point (dialog coordinates), or null.
    sprite::Sprite* controlAt(int x, int y);
    void pressMark(sprite::Sprite* mark);
    void switchFullScreen();
    void showFullScreenMark();
    void setKnobVolume(sprite::Sprite* knob, int volume);
    void setOption(const char* key, int value);

    sprite::User* user_ = nullptr;  // held
    window::Frame* frame_ = nullptr;
    sprite::Sprite* musicKnob_ = nullptr;  // children: the child list holds them
    sprite::Sprite* effectsKnob_ = nullptr;
    sprite::Sprite* normal_ = nullptr;
    sprite::Sprite* hard_ = nullptr;
    sprite::Sprite* full_ = nullptr;
    sprite::Sprite* hiliting_ = nullptr;
    sprite::Sprite* specialFX_ = nullptr;
    sprite::ButtonSprite* close_ = nullptr;
    sprite::Sprite* dragged_ = nullptr;
    // Pointer x minus knob x at the press, and whether the knob has moved since.
    int dragOffset_ = 0;
    bool knobMoved_ = false;
    window::AudioClip* music1_ = nullptr;  // held
    window::AudioClip* music2_ = nullptr;  // held
    window::AudioClip* effect_ = nullptr;  // held
    int knobMin_ = 0;
    int knobMax_ = 0;
};
