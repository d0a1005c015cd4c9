/*
 * Shows the store's profiles through a window of kRows rows, row i standing for entry
 * scrollOffset_ + i of names_. update is the centre: it reads the names again, fits the offset and
 * sets rows, texts and buttons to match, and scrolling, deleting and setCurrentProfile end there.
 * A press on a row changes the choice and the button states directly. mouseDown leaves in
 * actionString the word the caller acts on, and nextFrame repeats a held scroll button until
 * mouseUp clears scrollHeld_.
 */
#include "game/frontend/ProfileList.h"

#include <cstdlib>

#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/NewFontSprite.h"
#include "engine/User.h"
#include "toolkit/Event.h"

QW_DEFINE_CLASS(ProfileList)

namespace {

constexpr const char* kRowButton = "bprofilename";
constexpr const char* kLastProfileKey = "MRUHSNAME";

}  // namespace

ProfileList::ProfileList() : DialogSprite(true) {
}

ProfileList::~ProfileList() {
    lang::releaseAndClear(user_);
}

void ProfileList::setUser(sprite::User* user) {
    lang::assignRef(user_, user);
}

sprite::ButtonSprite* ProfileList::button(const char* name) {
    return dynamic_cast<sprite::ButtonSprite*>(getSpriteBase(name));
}

sprite::ButtonSprite* ProfileList::rowButton(int i) {
    // Button names count from 1, rows from 0: row 0 is "bprofilename1".
    return button((lang::String(kRowButton) + (i + 1)).c_str());
}

void ProfileList::setData(sprite::DataLoader& loader) {
    DialogSprite::setData(loader);
    accept_ = button("accept");
    delete_ = button("delete");
    new_ = button("new");
    const lang::IntArray& numbers = loader.getNumbers();
    topY_ = numbers.length > 0 ? numbers[0] : 0;
    rowX_ = numbers.length > 1 ? numbers[1] : 0;
    auto* message = dynamic_cast<sprite::NewFontSprite*>(getSpriteBase("message"));
    // The template only lends its font and look to the rows.
    if (message) message->show(false);
    for (int i = 0; i < kRows; ++i) {
        sprite::ButtonSprite* row = rowButton(i);
        if (!row) continue;
        // Rows are stacked without gaps: with topY_ 50 and a height of 20, row 2 lies at 90.
        row->setPosition(rowX_, topY_ + i * row->getHeight());
        // A row that already has its text is passed over, so a second call adds no second copy.
        if (!message || rowTexts_.get(i)) continue;
        auto* text = static_cast<sprite::NewFontSprite*>(message->copy());
        text->setText("");
        text->setAlignment(1);
        // Just the y lasts: update replaces the x with the middle of the row.
        text->setPosition(rowX_, row->getY() - 2);
        text->show(true);
        add(text);
        text->release();
        rowTexts_.set(i, text);
    }
    imagesLoaded_ = true;
}

void ProfileList::populateProfiles() {
    names_.removeAllElements();
    if (!user_) return;
    lang::StringArray listed;
    user_->getSubKeys(listed);
    for (int i = 0; i < listed.length; ++i) {
        names_.addElement(listed.get(i));
        // getSubKeys hands over a reference with each string, dropped here once names_ has taken
        // the string in.
        lang::release(listed.get(i));
    }
}

lang::String ProfileList::nameAt(int i) {
    // An index outside the list gives an empty name, which mouseDown relies on for a row below the
    // last profile.
    if (i < 0 || i >= names_.size()) return lang::String();
    return *static_cast<lang::String*>(names_.elementAt(i));
}

void ProfileList::releaseRows() {
    for (int i = 0; i < kRows; ++i) {
        if (sprite::ButtonSprite* row = rowButton(i)) row->setState(sprite::ButtonSprite::BUTTON_UP);
    }
}

void ProfileList::update() {
    populateProfiles();
    for (int i = 0; i < kRows; ++i) {
        if (sprite::ButtonSprite* row = rowButton(i)) {
            row->setState(sprite::ButtonSprite::BUTTON_UP);
            row->show(false);
        }
    }
    const int count = names_.size();
    // Keeps the window filled after a deletion. Taking 5 rows as an example, 7 names and offset 4
    // give offset 2; 3 names give -2, which the next line raises to 0.
    if (scrollOffset_ + kRows > count) scrollOffset_ = count - kRows;
    if (scrollOffset_ < 0) scrollOffset_ = 0;
    for (int i = 0; i < kRows && i < count; ++i) {
        const lang::String name = nameAt(scrollOffset_ + i);
        // Without a choice, the first row shown becomes the choice.
        if (i == 0 && chosenName_.isEmpty()) chosenName_ = name;
        const bool chosen = name.equalsIgnoreCase(chosenName_);
        // The store's spelling wins, so that the canvas opens the keys the profile is stored under.
        if (chosen) chosenName_ = name;
        sprite::ButtonSprite* row = rowButton(i);
        if (!row) continue;
        row->show(true);
        // The chosen row is the disabled one, so its button state is also what marks it.
        row->enable(!chosen);
    }
    // A choice scrolled out of the rows still counts, so accept and delete stay enabled.
    const bool haveChoice = !chosenName_.isEmpty();
    if (accept_) accept_->enable(haveChoice);
    if (new_) new_->enable(true);
    if (delete_) delete_->enable(haveChoice);
    // Taking 5 rows and 7 names as an example, up is enabled at offsets 1 and 2, down at 0 and 1.
    if (sprite::ButtonSprite* up = button("bsup")) up->enable(scrollOffset_ > 0);
    if (sprite::ButtonSprite* down = button("bsdown")) down->enable(scrollOffset_ + kRows < count);
    sprite::ButtonSprite* first = rowButton(0);
    // The width of the first row stands for all rows, so their buttons are expected to be equally
    // wide.
    const int centre = rowX_ + (first ? first->getWidth() / 2 : 0);
    for (int i = 0; i < kRows; ++i) {
        sprite::NewFontSprite* text = rowTexts_.get(i);
        if (!text) continue;
        const bool shown = scrollOffset_ + i < count;
        text->setText(shown ? nameAt(scrollOffset_ + i).c_str() : "");
        text->setPosition(centre, text->getY());
        text->show(shown);
    }
}

lang::String ProfileList::rowName(int i) {
    sprite::NewFontSprite* text = rowTexts_.at(i);
    // A hidden text belongs to a row without a profile, so it gives an empty name.
    return text && text->visible() ? text->getText() : lang::String();
}

void ProfileList::setCurrentProfile(const lang::String& name) {
    chosenName_ = name;
    // update swaps in the store's spelling if the name is on one of the rows shown; otherwise it
    // stays as given.
    update();
}

// The first test that fails decides the answer. The test for an empty name must stay ahead of the
// blank test, which reads the first and last characters.
ProfileList::NameCheck ProfileList::checkName(const lang::String& name) {
    if (name.isEmpty()) return NAME_EMPTY;
    if (name.length() > kMaxNameLength) return NAME_TOO_LONG;
    for (int i = 0; i < name.length(); ++i) {
        // The cast gives codes from 0 to 255, as keyDown of the prompt does; a signed char would
        // turn those from 128 up negative.
        if (!lang::String::okForHighScore(static_cast<unsigned char>(name.charAt(i))))
            return NAME_BAD_CHARACTER;
    }
    if (name.charAt(0) == ' ' || name.charAt(name.length() - 1) == ' ') return NAME_BLANK_AT_EDGE;
    if (name.equals(".") || name.equals("..")) return NAME_RESERVED;
    return NAME_OK;
}

lang::String ProfileList::listedName(sprite::User& store, const lang::String& name) {
    lang::StringArray listed;
    store.getSubKeys(listed);
    lang::String found;
    for (int i = 0; i < listed.length; ++i) {
        lang::String* profile = listed.get(i);
        // The first match wins, but the loop still runs to the end, because every string from
        // getSubKeys has to be released.
        if (found.isEmpty() && profile && profile->equalsIgnoreCase(name)) found = *profile;
        lang::release(profile);
    }
    return found;
}

bool ProfileList::addProfile(lang::String& name) {
    if (!user_ || checkName(name) != NAME_OK) return false;
    const lang::String listed = listedName(*user_, name);
    if (!listed.isEmpty()) {
        // The name is also an output: a profile already stored in other letter case hands its
        // spelling back, and the call succeeds without writing.
        name = listed;
        return true;
    }
    // A key that ends in a backslash, such as "Anna\", stands for the profile itself, so it is
    // listed before it has any option.
    user_->setStringOption(name + "\\", "");
    populateProfiles();
    return true;
}

void ProfileList::deleteProfile(const lang::String& name) {
    // An empty name would leave just the backslash as the key to delete.
    if (!user_ || name.isEmpty()) return;
    // The marker form: the store then removes every key of the profile, and never an option.
    user_->deleteOption(name + "\\");
    // Forgets the last used name if it is the deleted profile, so that it no longer points to one
    // that is gone.
    if (user_->getStringOption(kLastProfileKey, "").equalsIgnoreCase(name))
        user_->setStringOption(kLastProfileKey, "");
}

void ProfileList::scroll(int direction) {
    const int count = names_.size();
    if (direction < 0 && scrollOffset_ > 0) {
        --scrollOffset_;
        update();
    } else if (direction > 0 && scrollOffset_ < count - kRows) {
        ++scrollOffset_;
        update();
    }
}

bool ProfileList::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    // Read once, so that the direction tested is also the one scrolled by, even if mouseUp clears
    // the field meanwhile.
    if (const int held = scrollHeld_.load()) {
        // The counter runs down by one a frame; after that the list moves one row each frame while
        // the button is held.
        if (repeatCounter_ > 0) {
            --repeatCounter_;
        } else {
            scroll(held);
        }
    }
    return DialogSprite::nextFrame(frame, changed, region);
}

bool ProfileList::keyDown(window::Event*) {
    return false;
}

int ProfileList::mouseDown(window::Event* e) {
    if (visible() && !hittest(e->x, e->y)) {
        actionString = lang::String();
        return DIALOG_SWALLOWED;
    }
    const int result = DialogSprite::mouseDown(e);
    if (result != DIALOG_BUTTON) return result;
    auto* confirm = dynamic_cast<sprite::DialogSprite*>(getSpriteBase("profileConfirm"));
    const lang::String pressed = actionString;
    if (pressed.equalsIgnoreCase("accept")) {
        if (chosenName_.isEmpty()) return DIALOG_BUTTON;
        fadeOut();
        // Prefix and name travel in one string: choosing "Anna" sends "profilechosenAnna".
        actionString = lang::String("profilechosen") + chosenName_;
    } else if (pressed.equalsIgnoreCase("delete")) {
        if (confirm) {
            add(confirm);
            confirm->show(true);
        }
    } else if (pressed.equalsIgnoreCase("cancelDelete")) {
        if (confirm) confirm->show(false);
    } else if (pressed.equalsIgnoreCase("deleteProfile")) {
        if (confirm) confirm->show(false);
        deleteProfile(chosenName_);
        releaseRows();
        // Cleared so that update chooses the first row shown instead of keeping the deleted name.
        chosenName_ = lang::String();
        update();
        if (names_.size() == 0) actionString = "addfirstprofile";
    } else if (pressed.equalsIgnoreCase("bsup") || pressed.equalsIgnoreCase("bsdown")) {
        const int direction = pressed.equalsIgnoreCase("bsup") ? -1 : 1;
        if (direction < 0 && scrollOffset_ < 1) return DIALOG_BUTTON;
        scrollHeld_ = direction;
        repeatCounter_ = kScrollRepeatDelay;
        // Moving down has no limit test here, as update pulls the offset back if it passes the
        // end.
        scrollOffset_ += direction;
        update();
    } else if (pressed.equalsIgnoreCase("new")) {
        // Read again, so that the word sent fits what the store holds now.
        populateProfiles();
        actionString = names_.size() > 0 ? "addnewprofile" : "addfirstprofile";
    } else if (pressed.length() > 12 && pressed.substring(0, 12).equalsIgnoreCase(kRowButton)) {
        // The prefix has 12 characters: "bprofilename3" leaves "3" and so row 2. Text that is no
        // number makes atoi return 0, hence row -1, which the range test below turns away.
        const int row = std::atoi(pressed.substring(12).c_str()) - 1;
        const lang::String name = nameAt(scrollOffset_ + row);
        if (row < 0 || row >= kRows || name.isEmpty()) return DIALOG_BUTTON;
        for (int i = 0; i < kRows; ++i) {
            sprite::ButtonSprite* other = rowButton(i);
            if (other && other->visible()) other->setState(sprite::ButtonSprite::BUTTON_UP);
        }
        // Marks the row as update would, but without reading the store again.
        if (sprite::ButtonSprite* chosen = rowButton(row))
            chosen->setState(sprite::ButtonSprite::BUTTON_DISABLED);
        chosenName_ = name;
        if (delete_) delete_->enable(true);
        if (accept_) accept_->enable(true);
    }
    return DIALOG_BUTTON;
}

int ProfileList::mouseUp(window::Event* e) {
    // Any release ends the scrolling and clears the action, so the caller has to read actionString
    // after the press and before the release.
    scrollHeld_ = 0;
    actionString = lang::String();
    return DialogSprite::mouseUp(e);
}
