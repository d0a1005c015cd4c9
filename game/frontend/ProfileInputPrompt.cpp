/*
 * Edits one line of text and checks it before it is sent. The text lives in the "name" sprite
 * itself: keyDown reads it, changes a copy and writes it back. Return and a press on the submit
 * button both go through acceptName, which shows a reason or puts in the stored spelling, so the
 * caller must read the name after that. setData has to run before the prompt is shown, as it finds
 * the sprites and records submitX_.
 */
#include "game/frontend/ProfileInputPrompt.h"

#include "engine/ButtonSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/User.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/frontend/ProfileList.h"
#include "toolkit/Event.h"

QW_DEFINE_CLASS(ProfileInputPrompt)

namespace {

constexpr const char* kSubmit = "bsubmitprofile";
constexpr int kBackspace = 8;
constexpr int kReturn = 13;
// The sound of a refused press.
constexpr int kRefusedSound = 1;

}  // namespace

ProfileInputPrompt::~ProfileInputPrompt() {
    lang::releaseAndClear(user_);
}

void ProfileInputPrompt::setUser(sprite::User* user) {
    lang::assignRef(user_, user);
}

void ProfileInputPrompt::setData(sprite::DataLoader& loader) {
    DialogSprite::setData(loader);
    name_ = dynamic_cast<sprite::NewFontSprite*>(getSpriteBase("name"));
    message_ = dynamic_cast<sprite::NewFontSprite*>(getSpriteBase("message"));
    submit_ = dynamic_cast<sprite::ButtonSprite*>(getSpriteBase(kSubmit));
    cancel_ = dynamic_cast<sprite::ButtonSprite*>(getSpriteBase("bcanceladdprofile"));
    if (name_) {
        name_->setText("");
        name_->setEditing(true);
        name_->setKerning(-1);
    }
    showMessage(lang::String());
    // Kept because show moves the button to the middle when there is no cancel button, and needs
    // this x to put it back.
    if (submit_) submitX_ = submit_->getX();
}

void ProfileInputPrompt::show(bool on) {
    if (submit_ && cancel_) {
        if (cancelAllowed) {
            submit_->setPosition(submitX_, submit_->getY());
            submit_->show(true);
            cancel_->show(true);
            // Puts the button up again, whatever state its last press left it in.
            cancel_->setState(sprite::ButtonSprite::BUTTON_UP);
        } else {
            cancel_->show(false);
            // Centres the button in the dialog: a width of 300 and a button of 80 give 150 - 40 =
            // 110.
            submit_->setPosition(getWidth() / 2 - submit_->getWidth() / 2, submit_->getY());
            submit_->show(true);
        }
    }
    // A new profile starts from an empty field, not from the name the last one was given.
    if (on && !visible()) {
        setName(lang::String());
        showMessage(lang::String());
    }
    // Comes last, because the test above needs the visibility from before this call.
    DialogSprite::show(on);
}

lang::String ProfileInputPrompt::getName() {
    return name_ ? name_->getText() : lang::String();
}

void ProfileInputPrompt::setName(const lang::String& text) {
    if (name_) name_->setText(text.isEmpty() ? "" : text.c_str());
}

void ProfileInputPrompt::showMessage(const lang::String& text) {
    if (!message_) return;
    message_->setText(text.isEmpty() ? "" : text.c_str());
    message_->show(!text.isEmpty());
}

void ProfileInputPrompt::refuse(const char* reason) {
    showMessage(lang::String::getResourceString(reason));
    if (Tumbelo4Canvas* canvas = Tumbelo4Canvas::g_CanvasInstance) canvas->playAudio(kRefusedSound);
}

bool ProfileInputPrompt::acceptName() {
    const lang::String name = getName();
    switch (ProfileList::checkName(name)) {
        case ProfileList::NAME_OK:
            break;
        case ProfileList::NAME_EMPTY:
            // Said, and still sent: the canvas keeps the prompt open.
            refuse("PROFILE_NAME_EMPTY");
            return true;
        case ProfileList::NAME_TOO_LONG:
            refuse("PROFILE_NAME_TOO_LONG");
            return false;
        case ProfileList::NAME_BLANK_AT_EDGE:
            refuse("PROFILE_NAME_BLANKS");
            return false;
        // Takes in characters a name may not hold as well as the reserved "." and "..".
        default:
            refuse("PROFILE_NAME_REFUSED");
            return false;
    }
    if (user_) {
        const lang::String listed = ProfileList::listedName(*user_, name);
        // With "Anna" stored, a typed "anna" becomes "Anna" in the field before the caller reads
        // it.
        if (!listed.isEmpty()) setName(listed);
    }
    return true;
}

bool ProfileInputPrompt::keyDown(window::Event* e) {
    // Characters from 128 up arrive as negative (signed) bytes.
    const int code = e->key >= -128 && e->key < 0 ? e->key + 256 : e->key;
    lang::String text = getName();
    if (code == kReturn) {
        if (!acceptName()) {
            // A refused Return must not leave an earlier action behind for the caller.
            actionString = lang::String();
            return false;
        }
        actionString = kSubmit;
        return true;
    }
    if (code == kBackspace) {
        if (text.isEmpty()) return false;
        text = text.substring(0, text.length() - 1);
    } else {
        // The same character test as in checkName. Other keys are dropped without a message.
        if (!lang::String::okForHighScore(code)) return false;
        // Tested before the append, so a name of exactly kMaxNameLength characters can be typed
        // but not one more.
        if (text.length() >= ProfileList::kMaxNameLength) {
            refuse("PROFILE_NAME_TOO_LONG");
            return false;
        }
        text.append(static_cast<char>(code));
    }
    setName(text);
    // An edit that went through clears the reason shown for the last refusal.
    showMessage(lang::String());
    return false;
}

int ProfileInputPrompt::mouseDown(window::Event* e) {
    const int result = DialogSprite::mouseDown(e);
    // The order of the tests matters: acceptName can change the field, show a message and play a
    // sound, so it runs just for a submit press.
    if (result != DIALOG_BUTTON || !actionString.equalsIgnoreCase(kSubmit) || acceptName()) return result;
    actionString = lang::String();
    return DIALOG_SWALLOWED;
}
