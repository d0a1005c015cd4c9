/*
 * Runs the instructions dialog as a switch between two states: page buttons enabled with the
 * picture hidden, or one picture up with the back button enabled in their place. mouseDown lets
 * the base dialog turn a press into actionString, then looks that name up in kPages to choose the
 * picture. setData has to run first, since it makes the sprite the pictures go into.
 */
#include "game/frontend/InstructSprite.h"

#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "toolkit/Event.h"
#include "toolkit/Image.h"

QW_DEFINE_CLASS(InstructSprite)

namespace {

struct PageButton {
    const char* button;
    const char* page;
};
constexpr PageButton kPages[] = {
    {"differentmodes", "+page3_instructions"},
    {"howtoplayquest", "+page2_instructions"},
    {"piecesinstructions", "+page4_instructions"},
};

constexpr const char* kBack = "backinstructions";

}  // namespace

const char* InstructSprite::pageOfButton(const lang::String& button) {
    for (const PageButton& p : kPages) {
        if (button.equalsIgnoreCase(p.button)) return p.page;
    }
    return nullptr;
}

void InstructSprite::setData(sprite::DataLoader& loader) {
    DialogSprite::setData(loader);
    const lang::IntArray& numbers = loader.getNumbers();
    auto* page = new sprite::Sprite;
    page->setPosition(numbers.length > 0 ? numbers[0] : 0, numbers.length > 1 ? numbers[1] : 0);
    page->show(false);
    add(page, getSpriteBase("bg"));
    // The child list holds the page from here on, so the reference from new is dropped and page_
    // stays a plain pointer.
    page->release();
    page_ = page;
    imagesLoaded_ = true;
    noteChange();
}

void InstructSprite::enablePageButtons(bool on) {
    for (const PageButton& p : kPages) {
        if (auto* b = dynamic_cast<sprite::ButtonSprite*>(getSpriteBase(p.button))) b->enable(on);
    }
    // The back button takes the opposite state, so it is enabled just while a page is open.
    if (auto* back = dynamic_cast<sprite::ButtonSprite*>(getSpriteBase(kBack))) back->enable(!on);
}

void InstructSprite::goToHome() {
    if (page_) page_->show(false);
    enablePageButtons(true);
}

int InstructSprite::mouseDown(window::Event* e) {
    if (visible() && !hittest(e->x, e->y)) {
        actionString = lang::String();
        return DIALOG_SWALLOWED;
    }
    const int result = DialogSprite::mouseDown(e);
    if (result != DIALOG_BUTTON) return result;
    if (actionString.equalsIgnoreCase("bclose")) {
        show(false);
        return DIALOG_CLOSED;
    }
    if (actionString.equalsIgnoreCase("bcredits")) {
        actionString = "showcredits";
        return DIALOG_BUTTON;
    }
    if (actionString.equalsIgnoreCase(kBack)) {
        goToHome();
        return DIALOG_SWALLOWED;
    }
    const char* picture = pageOfButton(actionString);
    // A button without a page is left to the caller, with actionString still naming it.
    if (!picture) return DIALOG_BUTTON;
    if (page_) {
        // adopt takes over the reference that new made, and the Ref gives it up at the end of this
        // block.
        lang::Ref<window::Image> image =
            lang::Ref<window::Image>::adopt(new window::Image(lang::String(picture)));
        page_->setImage(image.get());
        page_->show(true);
    }
    enablePageButtons(false);
    return DIALOG_SWALLOWED;
}
