#pragma once
// The trophy room "trophyroom": the profile's 25 trophies, the won ones drawn in full, the others not at
// all, and the title and description of the trophy under the pointer, won or not. Trophy n (1 to 25) is
// the child button "trophy" + n, trophy id n - 1 of the profile record.
//
// Runs under the canvas monitor; setData once on the loader thread.

#include "engine/DialogSprite.h"

struct UserData;

class TrophyRoom : public sprite::DialogSprite {
    QW_DECLARE_CLASS(TrophyRoom)

public:
    static constexpr int kTrophies = 25;
    static constexpr int kDescriptionWrap = 500;

    TrophyRoom() = default;

    // Showing with a profile record draws the won trophies and hides the others.
    void show(bool visible) override;
    // Makes every trophy invisible and hit by its opaque pixels; hides the texts.
    void setData(sprite::DataLoader& loader) override;
    // Describes the topmost trophy under the pointer.
    bool mouseMove(window::Event* e) override;

    // Shows the title and description of trophy n, or hides them for -1.
    void ShowTrophyDescription(int n);
    int shownTrophy() const { return shownTrophy_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "TrophyRoom") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "TrophyRoom"; }

    // The profile record, owned by the canvas and given again before every showing.
    UserData* profile = nullptr;

private:
    int shownTrophy_ = -1;
};
