#pragma once
// The profile list: the players' names five at a time with a scroll pair, the choice of one, a new
// player, and the deletion of one after a confirmation. The names are the user store's profiles,
// read again at every redraw, so the list always follows the store.
//
// One rule of case for profile names: the store takes names that differ only in letter case for one
// profile, so every comparison here ignores case, and a name that matches a profile takes the
// spelling the store lists it under. That keeps every key of a profile under one spelling.
//
// Runs under the canvas monitor (presses on the input thread, the scroll repeat in the render
// thread's frame step); only the held scroll button is read by the release without it.

#include <atomic>

#include "corelib/lang/Arrays.h"
#include "corelib/util/Vector.h"
#include "engine/DialogSprite.h"

namespace sprite {
class ButtonSprite;
class NewFontSprite;
class User;
}  // namespace sprite

class ProfileList : public sprite::DialogSprite {
    QW_DECLARE_CLASS(ProfileList)

public:
    static constexpr int kRows = 5;
    static constexpr int kMaxNameLength = 7;
    // Frames a held scroll button waits before it repeats.
    static constexpr int kScrollRepeatDelay = 10;

    // What keeps a text from naming a profile.
    enum NameCheck {
        NAME_OK,
        NAME_EMPTY,
        NAME_TOO_LONG,       // more than kMaxNameLength characters
        NAME_BAD_CHARACTER,  // a character the name prompt does not admit
        NAME_BLANK_AT_EDGE,  // a leading or trailing blank
        NAME_RESERVED,       // "." or ".."
    };

    // Modal.
    ProfileList();
    ~ProfileList() override;

    // Holds the store; null lets it go.
    void setUser(sprite::User* user);
    // Binds "accept", "delete", "new", the row buttons and the confirmation, lays the rows out from
    // the sub-file's numbers (top y, then the rows' left x) and makes the row texts from "message".
    void setData(sprite::DataLoader& loader) override;
    // The repeat of a held scroll button, then the dialog's step.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // Takes no key.
    bool keyDown(window::Event* e) override;
    // A press outside is swallowed; the buttons choose, scroll, open the prompt or delete, and
    // "accept" fades the list out with "profilechosen" followed by the chosen name.
    int mouseDown(window::Event* e) override;
    // Ends a held scroll and clears the action string.
    int mouseUp(window::Event* e) override;

    // The names, afresh from the store.
    void populateProfiles();
    // Re-reads the names and redraws the rows, their texts and the buttons.
    void update();
    // Chooses a profile (the canvas passes its current one) and redraws.
    void setCurrentProfile(const lang::String& name);
    // Creates the profile's marker key. A name that names a profile already (in any case) becomes that
    // profile's spelling and stores nothing; a name checkName refuses stores nothing and answers false.
    bool addProfile(lang::String& name);
    // Deletes every key of the profile and, when "MRUHSNAME" names it, empties that option.
    void deleteProfile(const lang::String& name);
    // The profile now chosen; empty when none is. The canvas reads it after "profilechosen".
    const lang::String& getChosenName() const { return chosenName_; }
    int getScrollOffset() const { return scrollOffset_; }
    // The name shown in row i (0 to kRows - 1), empty when the row shows none.
    lang::String rowName(int i);

    // The name rules that hold everywhere a profile is named.
    static NameCheck checkName(const lang::String& name);
    // The spelling under which the store lists the profile of that name in any case; empty when the
    // store has no such profile.
    static lang::String listedName(sprite::User& store, const lang::String& name);

    bool typeof(const char* name) const override {
        return nameIs(name, "ProfileList") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "ProfileList"; }

private:
    sprite::ButtonSprite* rowButton(int i);
    sprite::ButtonSprite* button(const char* name);
    // Sets every row button up; the chosen look stays on none.
    void releaseRows();
    // One row up (-1) or down (1), as far as the names allow.
    void scroll(int direction);
    lang::String nameAt(int i);

    sprite::User* user_ = nullptr;  // held
    lang::String chosenName_;
    sprite::ButtonSprite* accept_ = nullptr;  // children: the child list holds them
    sprite::ButtonSprite* delete_ = nullptr;
    sprite::ButtonSprite* new_ = nullptr;
    int topY_ = 0;
    int rowX_ = 0;
    lang::TArray<sprite::NewFontSprite> rowTexts_{kRows};  // children too
    int scrollOffset_ = 0;
    int repeatCounter_ = 0;
    // The held scroll button: -1 up, 1 down, 0 none.
    std::atomic<int> scrollHeld_{0};
    util::Vector names_{10};  // lang::String
};
