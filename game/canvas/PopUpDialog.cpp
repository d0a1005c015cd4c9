/*
 * Lays out a message box around its title and body, holds its OK button back for a number of
 * frames set by the mode, and steps an optional bob. setData or copy binds the child pointers, and
 * a missing child leaves its pointer null. Order matters: skinned and the map number come before
 * SetMode, the title before the body because setText reads the title's size, and PlaceOkButton
 * last because it uses the final height. show arms the delay as a notice to this dialog, and
 * action answers it by starting the fade.
 */
#include "game/canvas/PopUpDialog.h"

#include <iterator>

#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/NewFontSprite.h"
#include "toolkit/Event.h"
#include "toolkit/Image.h"

QW_DEFINE_CLASS(PopUpDialog)

namespace {

// Serves both as the child's name and as the action string that mouseDown compares.
constexpr const char* kOkButton = "PopUpOk";
constexpr const char* kFadeInOk = "fadeinokbutton";
constexpr int kOkFadeFrames = 30;
constexpr int kAutosizeWrap = 250;
constexpr int kTextInset = 70;

// The skins' border images, in the bordered dialog's piece order.
constexpr const char* kSkinPieces[sprite::BorderedDialog::kPieces] = {
    "+iBigPopTL", "+iBigPopT",  "+iBigPopTR", "+iBigPopR", "+iBigPopBR",
    "+iBigPopB",  "+iBigPopBL", "+iBigPopL",  "+iBigPopC",
};

// Returns a copy, so a size read here stays as it was when the sprite is wrapped or moved later.
util::RectangleNM boundsOf(sprite::Sprite* s) {
    return s ? util::RectangleNM(s->getBounding()) : util::RectangleNM();
}

void setFieldText(sprite::NewFontSprite& field, const lang::String& text) {
    field.setText(text.length() > 0 ? text.c_str() : "");
}

template <typename T>
T* childNamed(sprite::DialogSprite& dialog, const char* name) {
    return dynamic_cast<T*>(dialog.getSpriteBase(name));
}

}  // namespace

int PopUpDialog::skinOfArea(int area) {
    switch (area) {
        case 2:
            return 2;
        case 3:
            return 3;
        case 5:
        case 6:
            return 4;
        case 7:
            return 5;
        case 8:
        case 10:
            return 6;
        default:
            return 1;
    }
}

// Mode 4's entry and modes outside the table, such as 7, give -1 for no wait; mode 5's 0 differs,
// since show then still runs the fade.
int PopUpDialog::okDelayOfMode(int m) {
    static constexpr int kDelays[] = {35, 30, 45, 60, -1, 0, 30};
    return m >= 0 && m < static_cast<int>(std::size(kDelays)) ? kDelays[m] : -1;
}

void PopUpDialog::initialize(bool bob) {
    bobbing_ = bob;
}

void PopUpDialog::SetMode(int m) {
    mode = m;
    if (skinned != 1) return;
    // Area 5 gives skin 4, so the first piece loads "+iBigPopTL4".
    const int skin = skinOfArea(mapNumber_);
    for (int i = 0; i < kPieces; ++i) {
        sprite::Sprite* piece = getPiece(i);
        if (!piece) continue;
        lang::Ref<window::Image> image =
            lang::Ref<window::Image>::adopt(new window::Image(lang::String(kSkinPieces[i]) + skin));
        piece->setImage(image.get());
    }
}

void PopUpDialog::setTitle(const lang::String& text, bool autosize) {
    if (!title_) return;
    setFieldText(*title_, text);
    if (autosize) {
        title_->wrapToWidth(kAutosizeWrap);
        const util::RectangleNM t = boundsOf(title_);
        const util::RectangleNM body = boundsOf(text_);
        setSize(t.width + body.width + 40, t.height + body.height + 40);
    } else {
        title_->wrapToWidth(getWidth() - kTextInset);
    }
    title_->setPosition(getWidth() / 2, 38);
}

void PopUpDialog::setText(const lang::String& text, bool autosize) {
    sprite::NewFontSprite* field = skinned == 1 ? text_ : textSmall_;
    sprite::NewFontSprite* other = skinned == 1 ? textSmall_ : text_;
    if (other) other->show(false);
    if (!field) return;
    setFieldText(*field, text);
    field->show(true);
    const util::RectangleNM t = boundsOf(title_);
    if (autosize) {
        field->wrapToWidth(kAutosizeWrap);
        const util::RectangleNM body = boundsOf(field);
        setSize(t.width + body.width + 80, t.height + body.height + 40);
        field->setPosition(getWidth() / 2, 20);
        return;
    }
    // Back to the data file's size first, so a box grown for a long text shrinks again for a short
    // one.
    setSize(recordedWidth_, recordedHeight_);
    field->wrapToWidth(getWidth() - kTextInset);
    const int textHeight = boundsOf(field).height;
    const int okHeight = ok_ ? ok_->getHeight() : 0;
    // With a title of 30, a text of 200 and an OK button of 40 pixels, 370 are needed, and a
    // recorded height of 300 grows to that. The text's top is then 298 / 2 + 30 - 100 = 79, which
    // centres it between title and button.
    const int needed = t.height + textHeight + okHeight + 100;
    if (needed > getHeight()) setSize(getWidth(), needed);
    field->setPosition(getWidth() / 2,
                       (getHeight() - t.height - okHeight - 2) / 2 + t.height - textHeight / 2);
}

void PopUpDialog::PlaceOkButton() {
    if (!ok_) return;
    ok_->setPosition(getWidth() / 2 - ok_->getWidth() / 2, getHeight() - ok_->getHeight() - 41);
}

void PopUpDialog::setPosition(int x, int y) {
    homeX_ = x;
    homeY_ = y;
    BorderedDialog::setPosition(x, y);
}

void PopUpDialog::show(bool visible) {
    if (visible && ok_) {
        const int delay = okDelayOfMode(mode);
        if (delay < 0) {
            ok_->enable(true);
        } else {
            ok_->setState(sprite::ButtonSprite::BUTTON_DISABLED);
            if (delay == 0) {
                // Nothing to wait for: the fade starts now rather than after a notice of no motion.
                fadeInOk();
            } else {
                // The destination is the button's own position, so nothing moves: the motion
                // serves as a timer, 45 frames in mode 2, whose end notice comes back through
                // action.
                ok_->setDestination(ok_->getX(), ok_->getY(), delay);
                lang::Ref<lang::String> notice = lang::Ref<lang::String>::adopt(new lang::String(kFadeInOk));
                ok_->setNotify(this, notice.get());
            }
        }
    }
    BorderedDialog::show(visible);
}

void PopUpDialog::fadeInOk() {
    // The notice is cleared first, so that a later motion of the button cannot start the fade
    // again.
    ok_->setNotify(nullptr, nullptr);
    ok_->show(true);
    ok_->setState(sprite::ButtonSprite::BUTTON_UP);
    ok_->setColorBalance(0, 128, 128, 128);
    ok_->setAlphaDestination(128, kOkFadeFrames);
}

bool PopUpDialog::action(window::Event* e) {
    if (!e || !e->arg || !e->arg->typeof("String") || !static_cast<lang::String*>(e->arg)->equals(kFadeInOk))
        return false;
    if (ok_ && e->target == ok_) fadeInOk();
    return false;
}

int PopUpDialog::mouseDown(window::Event* e) {
    const int answer = BorderedDialog::mouseDown(e);
    // The answer goes back unchanged, so the caller still learns of the OK press after the box is
    // hidden.
    if (answer == DIALOG_BUTTON && actionString.equals(kOkButton)) show(false);
    return answer;
}

bool PopUpDialog::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    // The bob comes before the base step, so that step works from the new position.
    if (visible_ && bobbing_) bobStep();
    return BorderedDialog::nextFrame(frame, changed, region);
}

// Moves one pixel when the counter reaches bobPeriod_, 3, and turns at 1 below and 2 above home.
// The value the counter restarts from sets the wait: 0 gives four calls, 1 gives three. The
// offsets run 0, 1, 0, -1, -2, -1, 0, with waits of three calls at 1 and -1 and of four at 0 and
// -2, so a full swing takes 21 calls.
void PopUpDialog::bobStep() {
    const int old = bobCounter_++;
    // homeX_ is -1 until setPosition runs; any negative x likewise holds the bob still.
    if (old != bobPeriod_ || homeX_ < 0) return;
    const int d = getY() - homeY_;
    if (d == 1) {
        bobCounter_ = 0;
        bobUpwards_ = true;
    } else if (d == -2) {
        bobCounter_ = 1;
        bobUpwards_ = false;
    } else if (d > 0) {
        bobCounter_ = 1 - d;
    } else {
        bobCounter_ = d + 1;
    }
    // A plain sprite move: the home stays where it is.
    BorderedDialog::setPosition(getX(), getY() + (bobUpwards_ ? -1 : 1));
}

void PopUpDialog::setData(sprite::DataLoader& loader) {
    BorderedDialog::setData(loader);
    text_ = childNamed<sprite::NewFontSprite>(*this, "text");
    textSmall_ = childNamed<sprite::NewFontSprite>(*this, "textsmall");
    title_ = childNamed<sprite::NewFontSprite>(*this, "title");
    ok_ = childNamed<sprite::ButtonSprite>(*this, kOkButton);
    for (sprite::NewFontSprite* body : {text_, textSmall_}) {
        if (!body) continue;
        body->setLeading(-6);
        body->setKerning(-2);
    }
    if (title_) {
        title_->setKerning(-1);
        title_->setLeading(-5);
    }
    recordedWidth_ = getWidth();
    recordedHeight_ = getHeight();
}

sprite::Sprite* PopUpDialog::copy() {
    auto* p = new PopUpDialog;
    copy(*p);
    return p;
}

void PopUpDialog::copy(PopUpDialog& target) {
    // The frame first, so that the copied children draw over it.
    BorderedDialog::copy(target);
    // The target gets pointers to its own copies, not to this dialog's children; a child that
    // cannot be copied or added leaves null.
    const auto copyChild = [&target](sprite::Sprite* child, const char* name) -> sprite::Sprite* {
        if (!child) return nullptr;
        sprite::Sprite* c = child->copy();
        return c && target.add(name, c) ? c : nullptr;
    };
    target.text_ = dynamic_cast<sprite::NewFontSprite*>(copyChild(text_, "text"));
    target.textSmall_ = dynamic_cast<sprite::NewFontSprite*>(copyChild(textSmall_, "textsmall"));
    target.title_ = dynamic_cast<sprite::NewFontSprite*>(copyChild(title_, "title"));
    target.ok_ = dynamic_cast<sprite::ButtonSprite*>(copyChild(ok_, kOkButton));
}
