#pragma once
// The intro "startchallengedlg" shown before a strategy challenge starts: its OK button ("buttonok")
// answers "startgame", which starts the game. It keeps the five values the canvas hands it and shows
// none of them.

#include "engine/DialogSprite.h"

class StartChallengeDialog : public sprite::DialogSprite {
    QW_DECLARE_CLASS(StartChallengeDialog)

public:
    static constexpr int kParameters = 5;

    StartChallengeDialog() = default;

    void SetParameters(int a, int b, int c, int d, int e);
    int parameter(int i) const { return i >= 0 && i < kParameters ? parameters_[i] : 0; }

    int mouseDown(window::Event* e) override;

    bool typeof(const char* name) const override {
        return nameIs(name, "StartChallengeDialog") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "StartChallengeDialog"; }

private:
    int parameters_[kParameters] = {-1, 0, 0, 0, 0};
};
