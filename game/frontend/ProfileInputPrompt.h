#pragma once
// The prompt for a new player's name: a bitmap-font field with a blinking caret, a submit button and,
// unless the first profile is being named, a cancel button. Return or the submit button sends
// "bsubmitprofile" and the cancel button "bcanceladdprofile"; the canvas then reads the name.
//
// The name is checked before it leaves: an empty name and the names the profile list refuses (blanks
// at either end, "." and "..") are answered with a message in the line under the field, as is a
// character typed beyond the longest name; an empty name is still sent, and the canvas keeps the
// prompt open. A name that matches a stored profile in any letter case becomes that profile's own
// spelling, so that it opens that profile.
//
// Runs under the canvas monitor on the input thread; it takes no lock of its own.

#include "engine/DialogSprite.h"

namespace sprite {
class ButtonSprite;
class NewFontSprite;
class User;
}  // namespace sprite

class ProfileInputPrompt : public sprite::DialogSprite {
    QW_DECLARE_CLASS(ProfileInputPrompt)

public:
    ProfileInputPrompt() = default;
    ~ProfileInputPrompt() override;

    // The store whose profiles a typed name is matched against; held. Without one no name is matched.
    void setUser(sprite::User* user);
    // Turns on the caret of "name" and records the data-file x of the submit button.
    void setData(sprite::DataLoader& loader) override;
    // Lays the buttons out for the cancel-allowed flag; shown from hidden, the prompt starts empty.
    void show(bool on) override;
    // Edits the name; true only for a Return that submits it.
    bool keyDown(window::Event* e) override;
    // A submit press whose name is refused is swallowed.
    int mouseDown(window::Event* e) override;

    // The text of "name".
    lang::String getName();

    bool typeof(const char* name) const override {
        return nameIs(name, "ProfileInputPrompt") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "ProfileInputPrompt"; }

    // Written by the canvas before it shows the prompt: 0 while no profile exists (the first one must
    // be named), 1 when another profile is added.
    int cancelAllowed = 0;

private:
    // False, with the reason shown, when the typed name may not be submitted; a name that matches a
    // stored profile takes its spelling. An empty name passes with its reason shown: the canvas keeps
    // the prompt open.
    bool acceptName();
    // Shows why (a string key) with the sound of a refused press.
    void refuse(const char* reason);
    void setName(const lang::String& text);
    void showMessage(const lang::String& text);

    sprite::User* user_ = nullptr;           // held
    sprite::NewFontSprite* name_ = nullptr;  // children: the child list holds them
    sprite::NewFontSprite* message_ = nullptr;
    sprite::ButtonSprite* submit_ = nullptr;
    sprite::ButtonSprite* cancel_ = nullptr;
    int submitX_ = 0;
};
