/*
 * Plays a timed ending or credits sequence, advanced from nextFrame while the dialog is visible.
 * The ending begins in ShowStats, which shows a sprite and gives it an end notice; action receives
 * the notice and starts the next stage, until "congratsdone" sets pagesRunning_. From then on, or
 * at once in the credits, stepPages fades the text pages and changes backgrounds by countdown.
 * start resets the counters when the hidden dialog is shown, so variant, credits mode and
 * background count need to be set before show.
 */
#include "game/quest/QuestEndAnimation.h"

#include <algorithm>

#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/MagnifySprite.h"
#include "engine/NewFontSprite.h"
#include "engine/ParticleSprite.h"
#include "game/quest/ScreenSupport.h"
#include "toolkit/Image.h"

QW_DEFINE_CLASS(QuestEndAnimation)

util::Random QuestEndAnimation::m_RNG;

namespace {

constexpr int kNeutral = 128;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kPageLeading = -7;
constexpr int kBurstSize = 100;
constexpr int kBurstPattern = 3;
// Frames and steps of the two paces: the ending's, then the credits'.
constexpr int kEndingBackgroundPeriod = 287;
constexpr int kCreditsBackgroundSpan = 1435;
constexpr int kEndingStartDelay = 20;
constexpr int kCreditsStartDelay = 5;
constexpr int kEndingFadeStep = 3;
constexpr int kCreditsFadeStep = 10;
constexpr int kEndingFirstPageFrames = 125;
constexpr int kEndingPageFrames = 150;
constexpr int kCreditsPageFrames = 35;
constexpr int kBackgroundFadeFrames = 50;
// Opacity above opaque keeps the trophy whole for most of its fade.
constexpr int kTrophyFadeFrom = 400;
constexpr const char* kUserPlaceholder = "%USER%";

lang::String text(const char* key, int n) {
    return lang::String::getResourceString(lang::String(key) + n);
}

}  // namespace

QuestEndAnimation::~QuestEndAnimation() {
    for (sprite::ParticleSprite*& burst : bursts_) lang::releaseAndClear(burst);
}

// The castle trophy wins when both flags are set. action adds 1 to variant_ after a trophy, so the
// castle's is followed by the quest trophy whatever firstQuestCompletion says. start does not
// reset variant_, so a replay needs this call again.
void QuestEndAnimation::SetParameters(bool castleTrophyDue, bool firstQuestCompletion, int) {
    variant_ = castleTrophyDue ? CASTLE_TROPHY : firstQuestCompletion ? QUEST_TROPHY : CONGRATULATIONS;
}

// The lower limit of 1 also keeps backgroundPeriod from dividing by zero.
void QuestEndAnimation::setBackgroundCount(int count) {
    backgroundCount_ = std::clamp(count, 1, kAreas);
}

// The credits spread a fixed span over their backgrounds: 5 give 1435 / 5 = 287, the same as the
// ending's period, and 10 give 143.
int QuestEndAnimation::backgroundPeriod() const {
    return creditsOnly_ ? kCreditsBackgroundSpan / backgroundCount_ : kEndingBackgroundPeriod;
}

void QuestEndAnimation::notifyMe(sprite::AnimateSprite& s, const char* action) {
    lang::Ref<lang::String> notice = lang::Ref<lang::String>::adopt(new lang::String(action));
    s.setNotify(this, notice.get());
}

void QuestEndAnimation::setData(sprite::DataLoader& loader) {
    DialogSprite::setData(loader);
    auto* title = childNamed<sprite::NewFontSprite>(*this, "title");
    auto* names = childNamed<sprite::NewFontSprite>(*this, "namelist");
    if (title) title->setLeading(kPageLeading);
    if (names) names->setLeading(kPageLeading);
    for (sprite::ParticleSprite*& burst : bursts_) {
        if (burst) continue;
        burst = new sprite::ParticleSprite(kBurstSize, kBurstSize);
        burst->show(false);
        add(burst);
    }
    for (const char* name : {"questcompletetrophy", "castlecompletetrophy", "questcongrats"}) {
        if (auto* s = childNamed<sprite::Sprite>(*this, name)) s->show(false);
    }
    // On top of the fireworks.
    if (title) add(title);
    if (names) add(names);
}

void QuestEndAnimation::show(bool visible) {
    if (visible && !visible_) start();
    DialogSprite::show(visible);
}

void QuestEndAnimation::start() {
    auto* exit = childNamed<sprite::ButtonSprite>(*this, "bcreditsexit");
    if (creditsOnly_) {
        pagesRunning_ = true;
        pageTimer_ = kCreditsStartDelay;
        if (exit) {
            exit->setColorBalance(kNeutral, kNeutral, kNeutral, kNeutral);
            exit->enable(true);
        }
    } else {
        pagesRunning_ = false;
        // The timer stands still until "congratsdone" starts the pages, so this delay passes after
        // the celebration.
        pageTimer_ = kEndingStartDelay;
        if (exit) exit->enable(false);
    }
    backgroundCountdown_ = backgroundPeriod();
    if (auto* trophies = childNamed<sprite::ButtonSprite>(*this, "btntrophies")) trophies->enable(false);
    // Set in both modes, but ShowStats is reached only while pagesRunning_ is false, so the
    // credits ignore it.
    celebrationDue_ = true;
    backgroundNumber_ = 1;
    pageNumber_ = 1;
    // An earlier run can leave bg1 with another picture and offset, so both are put back.
    if (auto* bg1 = childNamed<sprite::Sprite>(*this, "bg1")) {
        lang::Ref<window::Image> first = lang::Ref<window::Image>::adopt(new window::Image("+iBackground1"));
        bg1->setImage(first.get());
        bg1->show(true);
        bg1->setPosition(0, 0);
    }
    if (auto* bg2 = childNamed<sprite::Sprite>(*this, "bg2")) {
        bg2->show(false);
        bg2->setPosition(0, 0);
    }
    auto* title = childNamed<sprite::NewFontSprite>(*this, "title");
    auto* names = childNamed<sprite::NewFontSprite>(*this, "namelist");
    if (title) title->setText(text("QUESTENDTITLE", 1).c_str());
    if (names) names->setText(text("QUESTENDTEXT", 1).c_str());
    for (sprite::Sprite* s : {static_cast<sprite::Sprite*>(title), static_cast<sprite::Sprite*>(names)}) {
        if (!s) continue;
        // stepPages relies on opacity 0 here: when the start delay ends it finds nothing to fade
        // out and lays out page 1 at once.
        s->setColorBalance(0, kNeutral, kNeutral, kNeutral);
        s->show(true);
    }
    if (auto* backdrop = childNamed<sprite::Sprite>(*this, "blackdrop")) backdrop->show(true);
    fadingOut_ = false;
}

bool QuestEndAnimation::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    // A hidden sequence holds still: its fireworks would still be heard.
    if (visible_) {
        if (pagesRunning_) {
            stepPages();
        } else {
            ShowStats();
        }
    }
    return DialogSprite::nextFrame(frame, changed, region);
}

// Works once per stage: the flag is cleared here and set again by action when a trophy has faded.
// The next stage waits for the notice of the sprite shown here, so the dialog's data must contain
// that sprite for the ending to reach its pages.
void QuestEndAnimation::ShowStats() {
    if (!celebrationDue_) return;
    celebrationDue_ = false;
    switch (variant_) {
        case CASTLE_TROPHY:
            if (auto* trophy = childNamed<MagnifySprite>(*this, "castlecompletetrophy")) {
                trophy->setPosition(400, 275);
                trophy->setParameters(50, 250, 80, true, 64, 200, true, 1);
                trophy->show(true);
                notifyMe(*trophy, "fadeoutcastletrophy");
            }
            break;
        case QUEST_TROPHY:
            if (auto* trophy = childNamed<MagnifySprite>(*this, "questcompletetrophy")) {
                trophy->setPosition(400, 300);
                trophy->setParameters(50, 200, 90, true, 64, 200, true, 1);
                trophy->show(true);
                notifyMe(*trophy, "fadeoutquesttrophy");
            }
            break;
        case CONGRATULATIONS:
            if (auto* congrats = childNamed<sprite::AnimateSprite>(*this, "questcongrats")) {
                congrats->setPosition(kScreenWidth / 2 - congrats->getWidth() / 2,
                                      kScreenHeight / 2 - congrats->getHeight() / 2);
                congrats->show(true);
                congrats->setColorBalance(0, kNeutral, kNeutral, kNeutral);
                congrats->setAlphaDestination(kNeutral, 50);
                notifyMe(*congrats, "pausecongrats");
            }
            break;
        default:
            break;
    }
}

bool QuestEndAnimation::action(window::Event* e) {
    if (!e || !e->arg || !e->arg->typeof("String")) return false;
    // Copied, because clearing the sender's notice below may drop the last reference to the
    // string.
    const lang::String notice = *static_cast<lang::String*>(e->arg);
    auto* sender = dynamic_cast<sprite::AnimateSprite*>(e->target);
    // Cleared before the branches, so that a new notice set on the same sprite below survives and
    // the handled one does not come again when the sprite's next move ends.
    if (sender) sender->setNotify(nullptr, nullptr);
    auto* castle = childNamed<sprite::AnimateSprite>(*this, "castlecompletetrophy");
    auto* quest = childNamed<sprite::AnimateSprite>(*this, "questcompletetrophy");
    auto* congrats = childNamed<sprite::AnimateSprite>(*this, "questcongrats");
    if (notice.equals("fadeoutcastletrophy") || notice.equals("fadeoutquesttrophy")) {
        const bool isCastle = notice.equals("fadeoutcastletrophy");
        if (sprite::AnimateSprite* trophy = isCastle ? castle : quest) {
            // If the opacity falls evenly, 400 reaches 128 after 272 / 400 of the fade: 51 of the
            // castle's 75 frames, 68 of the quest trophy's 100.
            trophy->setColorBalance(kTrophyFadeFrom, kNeutral, kNeutral, kNeutral);
            trophy->setAlphaDestination(0, isCastle ? 75 : 100);
            notifyMe(*trophy, isCastle ? "castlecompletetrophydone" : "questcompletetrophydone");
        }
    } else if (notice.equals("castlecompletetrophydone") || notice.equals("questcompletetrophydone")) {
        if (sprite::AnimateSprite* trophy = notice.equals("castlecompletetrophydone") ? castle : quest)
            trophy->show(false);
        celebrationDue_ = true;
        ++variant_;
    } else if (notice.equals("pausecongrats")) {
        if (congrats) {
            // A move to its own position serves as a 200-frame pause, whose end sends the next
            // notice.
            congrats->setDestination(congrats->getX(), congrats->getY(), 200);
            notifyMe(*congrats, "fadeoutcongrats");
        }
    } else if (notice.equals("fadeoutcongrats")) {
        if (congrats) {
            congrats->setColorBalance(kNeutral, kNeutral, kNeutral, kNeutral);
            congrats->setAlphaDestination(0, 75);
            notifyMe(*congrats, "congratsdone");
        }
    } else if (notice.equals("congratsdone")) {
        if (congrats) congrats->show(false);
        for (const char* name : {"bcreditsexit", "btntrophies"}) {
            auto* button = childNamed<sprite::ButtonSprite>(*this, name);
            if (!button) continue;
            button->setColorBalance(0, kNeutral, kNeutral, kNeutral);
            button->setAlphaDestination(kNeutral, 10);
            button->enable(true);
        }
        pagesRunning_ = true;
    } else if (notice.equals("bgfadeindone")) {
        auto* bg1 = childNamed<sprite::Sprite>(*this, "bg1");
        auto* bg2 = childNamed<sprite::Sprite>(*this, "bg2");
        if (bg1 && bg2) {
            // bg1 takes over the faded-in picture before bg2 is hidden, which frees bg2 for the
            // next fade. The position goes along because backgrounds 6, 9 and 10 stand at an
            // offset.
            bg1->setImage(bg2->getImage());
            bg1->setPosition(bg2->getX(), bg2->getY());
            bg1->show(true);
            bg2->show(false);
        }
    } else if (notice.equals("showfalse")) {
        if (auto* s = dynamic_cast<sprite::Sprite*>(e->target)) s->show(false);
    }
    return false;
}

void QuestEndAnimation::setPageAlpha(int alpha) {
    for (const char* name : {"title", "namelist"}) {
        if (auto* s = childNamed<sprite::Sprite>(*this, name))
            s->setColorBalance(alpha, kNeutral, kNeutral, kNeutral);
    }
}

// pageTimer_ counts down a page's rest. At 0 the text fades out, the next page is laid out at
// opacity 0 and fades in while the timer runs on below 0; at full opacity the timer gets a new
// rest. A credits fade takes 13 steps of 10, an ending fade 43 steps of 3.
void QuestEndAnimation::stepPages() {
    // A due background waits while pageTimer_ is negative, when the text is fading; the countdown
    // of 1 tries again two frames later. This stands before the last-page return, so backgrounds
    // go on changing behind the final page, where pageTimer_ keeps its last rest value.
    if (backgroundNumber_ < backgroundCount_ && --backgroundCountdown_ < 0) {
        if (pageTimer_ < 0) {
            backgroundCountdown_ = 1;
        } else {
            ShowNextBackground();
        }
    }
    // pageNumber_ passes lastPage() once the last page is fully shown, which leaves that page on
    // screen.
    if (pageNumber_ > lastPage()) return;
    if (--pageTimer_ > 0) return;
    if (pageTimer_ == 0) fadingOut_ = true;
    auto* title = childNamed<sprite::Sprite>(*this, "title");
    const int alpha = title ? title->getAlpha() : 0;
    const int step = creditsOnly_ ? kCreditsFadeStep : kEndingFadeStep;
    if (fadingOut_) {
        if (alpha == 0) {
            ShowNextCredits();
            fadingOut_ = false;
            if (!creditsOnly_) firework();
        } else {
            setPageAlpha(std::max(alpha - step, 0));
        }
    } else if (alpha < kNeutral) {
        setPageAlpha(std::min(alpha + step, kNeutral));
    } else {
        // pageNumber_ still names the page on screen here. It is raised afterwards, so during the
        // rest it already names the page ShowNextCredits lays out next.
        pageTimer_ = creditsOnly_       ? kCreditsPageFrames
                     : pageNumber_ == 1 ? kEndingFirstPageFrames
                                        : kEndingPageFrames;
        ++pageNumber_;
    }
}

void QuestEndAnimation::ShowNextCredits() {
    if (pageNumber_ > lastPage()) return;
    auto* title = childNamed<sprite::NewFontSprite>(*this, "title");
    auto* names = childNamed<sprite::NewFontSprite>(*this, "namelist");
    if (!title || !names) return;
    lang::String heading = text("QUESTENDTITLE", pageNumber_);
    if (pageNumber_ == kLastPageOfEnding) heading.replace(kUserPlaceholder, playerName_);
    title->setText(heading.c_str());
    names->setText(text("QUESTENDTEXT", pageNumber_).c_str());
    util::RectangleNM block = title->getBounding();
    sprite::Sprite::addToRect(block, names->getBounding());
    // The title's y is taken as the top of the joined block. With a block 240 high and the title
    // at 100, dy is (600 - 240) / 2 - 100 = 80; moving both texts by it keeps their spacing.
    const int dy = (kScreenHeight - block.height) / 2 - title->getY();
    title->setPosition(title->getX(), title->getY() + dy);
    names->setPosition(names->getX(), names->getY() + dy);
}

void QuestEndAnimation::ShowNextBackground() {
    ++backgroundNumber_;
    backgroundCountdown_ = backgroundPeriod();
    if (backgroundNumber_ > backgroundCount_) return;
    auto* bg2 = childNamed<sprite::AnimateSprite>(*this, "bg2");
    if (!bg2) return;
    lang::Ref<window::Image> picture =
        lang::Ref<window::Image>::adopt(new window::Image(lang::String("+iBackground") + backgroundNumber_));
    bg2->setImage(picture.get());
    const int n = backgroundNumber_;
    bg2->setPosition(n == 9 ? -400 : n == 6 || n == 10 ? -200 : 0, n == 9 ? -400 : 0);
    // Opacity goes to 0 before show, so the picture does not flash up ahead of its fade.
    bg2->setColorBalance(0, kNeutral, kNeutral, kNeutral);
    bg2->show(true);
    bg2->setAlphaDestination(kNeutral, kBackgroundFadeFrames);
    notifyMe(*bg2, "bgfadeindone");
}

void QuestEndAnimation::firework() {
    for (sprite::ParticleSprite* burst : bursts_) {
        // A hidden burst counts as free. The return below limits a call to one burst and one
        // sound; with all of them visible there is neither.
        if (!burst || burst->visible()) continue;
        burst->setPosition(400, 300);
        burst->show(true);
        burst->resetRadial(m_RNG.getInt(5), kBurstPattern);
        playCanvasSound(kSoundFirework);
        return;
    }
}
