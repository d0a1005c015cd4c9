#pragma once
// The dialog "challengefailuredlg" shown when a quest challenge is lost: try again ("retrychallenge"),
// leave ("bexitchallenge"), or pass the challenge for its unlock price ("unlockcurrentchallenge"),
// which is offered only for a challenge never won before that has a price.

#include "engine/DialogSprite.h"

struct UserData;

class ChallengeFailureDialog : public sprite::DialogSprite {
    QW_DECLARE_CLASS(ChallengeFailureDialog)

public:
    static constexpr int kNoPrice = -1;

    ChallengeFailureDialog() = default;

    // The coins asked to pass the challenge, kNoPrice for none; also shown by "numberswhatdoyou".
    void SetUnlockPrice(int price);
    int getUnlockPrice() const { return unlockPrice_; }

    // Showing with a profile record lays out the offer: the price and an enabled unlock button, or the
    // plain message and a disabled one.
    void show(bool visible) override;
    // The buttons' names become the canvas's actions.
    int mouseDown(window::Event* e) override;

    bool typeof(const char* name) const override {
        return nameIs(name, "ChallengeFailureDialog") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "ChallengeFailureDialog"; }

    // Set by the canvas before every showing: the challenge was won once already.
    bool completedBefore = false;
    // The profile record, owned by the canvas and given again before every showing.
    UserData* profile = nullptr;

private:
    int unlockPrice_ = kNoPrice;
};
