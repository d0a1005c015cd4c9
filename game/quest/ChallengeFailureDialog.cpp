/*
 * Lays out the dialog for a lost challenge and turns its button names into canvas actions. The
 * price, completedBefore and profile must be set before show, which decides from them whether
 * passing for coins is offered.
 */
#include "game/quest/ChallengeFailureDialog.h"

#include "engine/ButtonSprite.h"
#include "engine/NumberSprite.h"
#include "game/quest/ScreenSupport.h"
#include "toolkit/Image.h"

QW_DEFINE_CLASS(ChallengeFailureDialog)

void ChallengeFailureDialog::SetUnlockPrice(int price) {
    // Stored first, so the price counts even where the layout has no number child.
    unlockPrice_ = price;
    if (auto* number = childNamed<sprite::NumberSprite>(*this, "numberswhatdoyou")) number->setNumber(price);
}

void ChallengeFailureDialog::show(bool visible) {
    // Without a profile the children stay as the last showing left them.
    if (visible && profile) {
        const bool offered = !completedBefore && unlockPrice_ != kNoPrice;
        if (auto* number = childNamed<sprite::Sprite>(*this, "numberswhatdoyou")) number->show(offered);
        if (auto* text = childNamed<sprite::Sprite>(*this, "failuretxt")) {
            lang::Ref<window::Image> message = lang::Ref<window::Image>::adopt(
                new window::Image(offered ? "+challengefailuretxt" : "+challengefailuretxt2"));
            text->setImage(message.get());
        }
        if (auto* unlock = childNamed<sprite::ButtonSprite>(*this, "bunlockchallenge")) {
            unlock->show(true);
            // Without an offer the button stays visible but disabled.
            unlock->enable(offered);
        }
    }
    DialogSprite::show(visible);
}

int ChallengeFailureDialog::mouseDown(window::Event* e) {
    const int result = DialogSprite::mouseDown(e);
    // Only a button press has a name to translate; other results pass through.
    if (result != DIALOG_BUTTON) return result;
    if (actionString.equalsIgnoreCase("btryagain")) {
        actionString = "retrychallenge";
    } else if (actionString.equalsIgnoreCase("bexitchallenge")) {
        actionString = "bexitchallenge";
    } else if (actionString.equalsIgnoreCase("bunlockchallenge")) {
        actionString = "unlockcurrentchallenge";
    }
    return result;
}
