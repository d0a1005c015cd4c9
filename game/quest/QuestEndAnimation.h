#pragma once
// The quest's closing sequence "questenddlg", which also plays the credits alone. The ending first
// celebrates what the last challenge earned (the castle trophy zooming in, then the quest trophy, then
// a congratulations picture), then shows its exit and trophy-room buttons and plays thirteen pages of
// text over the area backgrounds, with a firework at every page change. The credits show twelve pages
// at a quicker pace over the backgrounds of the areas opened so far, exit usable at once.
//
// Steps on the render thread (nextFrame and the end notices of its children, which reach its action);
// configured and shown by the canvas's dispatcher. Both under the canvas monitor.

#include "corelib/util/Random.h"
#include "engine/DialogSprite.h"

namespace sprite {
class AnimateSprite;
class ParticleSprite;
}  // namespace sprite

class QuestEndAnimation : public sprite::DialogSprite {
    QW_DECLARE_CLASS(QuestEndAnimation)

public:
    static constexpr int kBursts = 5;
    static constexpr int kAreas = 10;
    static constexpr int kLastPageOfEnding = 13;
    static constexpr int kLastPageOfCredits = 12;
    static constexpr int kSoundFirework = 34;

    // What the ending celebrates first.
    enum Variant { CASTLE_TROPHY = 0, QUEST_TROPHY = 1, CONGRATULATIONS = 2 };

    // Drives the fireworks' colours.
    static util::Random m_RNG;

    QuestEndAnimation() = default;
    ~QuestEndAnimation() override;

    // The ending starts with the castle trophy when it is due, else with the quest trophy when the
    // quest was completed for the first time, else with the congratulations. The score is not used.
    void SetParameters(bool castleTrophyDue, bool firstQuestCompletion, int score);
    // Replaces "%USER%" on the ending's last page.
    void setPlayerName(const lang::String& name) { playerName_ = name; }
    void setCreditsOnly(bool creditsOnly) { creditsOnly_ = creditsOnly; }
    // How many area backgrounds to go through: held within 1 and 10.
    void setBackgroundCount(int count);

    // Showing the hidden dialog starts the sequence; showing it again while visible changes nothing.
    void show(bool visible) override;
    // The celebration or the pages while visible, then the dialog's step.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // The end notices of the celebration and the background fades.
    bool action(window::Event* e) override;
    // Makes the fireworks and keeps the page texts above them.
    void setData(sprite::DataLoader& loader) override;

    // Shows the page of the current page number, centred on the screen.
    void ShowNextCredits();
    // Fades the next area background in.
    void ShowNextBackground();
    // Starts the celebration step that is due.
    void ShowStats();

    int variant() const { return variant_; }
    int pageNumber() const { return pageNumber_; }
    int backgroundNumber() const { return backgroundNumber_; }
    int backgroundCount() const { return backgroundCount_; }
    bool pagesRunning() const { return pagesRunning_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "QuestEndAnimation") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "QuestEndAnimation"; }

private:
    void start();
    void stepPages();
    // The first burst at rest goes off; none when all five still burn.
    void firework();
    int lastPage() const { return creditsOnly_ ? kLastPageOfCredits : kLastPageOfEnding; }
    int backgroundPeriod() const;
    void notifyMe(sprite::AnimateSprite& s, const char* action);
    void setPageAlpha(int alpha);

    lang::String playerName_;
    sprite::ParticleSprite* bursts_[kBursts] = {};  // owned; also children
    int backgroundCountdown_ = 287;
    int backgroundNumber_ = 1;
    int variant_ = CONGRATULATIONS;
    int pageTimer_ = 150;
    int pageNumber_ = 1;
    bool fadingOut_ = false;
    bool pagesRunning_ = false;
    bool celebrationDue_ = false;
    bool creditsOnly_ = true;
    int backgroundCount_ = 1;
};
