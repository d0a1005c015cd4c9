#pragma once
// The game parlor "gameparlordlg": the free-play mode selector. Each of its seven modes (classic,
// relapse, strategy, puzzle, slider, continuous, countdown) is open, with a start button and for four
// of them a starting-level picker, or locked, under a cover with a padlock and a hint that shows while
// the pointer rests on it. A mode is open when its unlock item count in the profile record is 1. Presses
// become the canvas's start actions ("startclassic" + level, "startpuzzle", ...) and "exitgameparlor".
//
// Runs under the canvas monitor: update and show on the thread that enters the parlor, the press and
// pointer handlers on the input thread; setData once on the loader thread.

#include <cstdint>

#include "engine/DialogSprite.h"

namespace sprite {
class ButtonSprite;
class User;
}  // namespace sprite
class PopUpDialog;

class GameParlorDialog : public sprite::DialogSprite {
    QW_DECLARE_CLASS(GameParlorDialog)

public:
    static constexpr int kModes = 7;
    // Levels kept in the store are held to these bounds: a picker offers at least the first five
    // levels and never more than it can show.
    static constexpr int kLowestMaxLevel = 5;
    static constexpr int kHighestLevel = 999;

    GameParlorDialog() = default;
    ~GameParlorDialog() override;

    // Keeps a reference to the store of the level options.
    void setUser(sprite::User* store);
    // The canvas's pop-up, for the warning that every mode is locked, and the backdrop behind it; both
    // held with a reference.
    void setPopUp(PopUpDialog* popUp, sprite::Sprite* backdrop);
    // Lays the modes out for the profile whose unlock items these are (the profile record's 24 item
    // counts); null counts as every mode locked.
    void update(const int16_t* itemCounts);
    bool allLocked() const { return allLocked_; }

    // Showing the hidden parlor with every mode locked also shows the warning pop-up over the backdrop.
    void show(bool visible) override;
    // Also hides the hints.
    void setData(sprite::DataLoader& loader) override;
    // Start buttons become start actions; the level arrows step their pickers and keep their names.
    int mouseDown(window::Event* e) override;
    // Shows the hint of the locked mode under the pointer and hides the one it left.
    bool mouseMove(window::Event* e) override;

    bool typeof(const char* name) const override {
        return nameIs(name, "GameParlorDialog") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "GameParlorDialog"; }

private:
    struct Mode;
    static const Mode kModeTable[kModes];

    // The number shown by the mode's picker.
    int shownLevel(const Mode& mode);
    void showLevel(const Mode& mode, int level);
    // The mode's stored highest level, and its stored current level held within 1 and that.
    int maxLevel(const Mode& mode);
    int currentLevel(const Mode& mode);
    void showWarning();
    void hideHint();

    sprite::ButtonSprite* lastHovered_ = nullptr;  // a child: the child list holds it
    int shownHint_ = -1;
    sprite::User* user_ = nullptr;
    PopUpDialog* popUp_ = nullptr;
    sprite::Sprite* backdrop_ = nullptr;
    bool allLocked_ = false;
    lang::String profileName_;
};
