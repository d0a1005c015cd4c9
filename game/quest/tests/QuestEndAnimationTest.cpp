/*
 * Steps QuestEndAnimation tick by tick through its two modes, the bare credits and the ending with
 * its celebration, and checks in which frame each trophy, page, background and firework appears.
 * The QuestEnd fixture builds the dialog from plain sprites and packs numbered titles and pictures
 * into a container, so that a title or image name tells which page or background is up. A test
 * calls start, then step or run, which compare the dialog before and after a tick to find what
 * changed. Expected frames are sums of delays, fades and holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MagnifySprite.h"
#include "engine/ParticleSprite.h"
#include "engine/tests/LoaderFixture.h"
#include "game/quest/QuestEndAnimation.h"
#include "game/quest/tests/QuestScreenFixtures.h"

using namespace questtest;
using sprite::ButtonSprite;

namespace {

// Both trophies get the same record apart from their position, so the different lengths the
// celebration test expects of them, 155 and 190 frames, come from the dialog and not from here.
Ref<MagnifySprite> trophyZoom(int x, int y) {
    Ref<window::Image> source = solid(20, 20, 0xFFFFD040);
    Record r({source.get()}, {x, y, 1, 1, 100, 128});
    Ref<MagnifySprite> m = Ref<MagnifySprite>::adopt(new MagnifySprite);
    m->init(r.images, r.ints);
    return m;
}

struct QuestEnd : Screen<QuestEndAnimation> {
    QuestEnd() : Screen(800, 600, true) {
        add("bg1", framed(0, 0, 1, 4));
        add("bg2", framed(0, 0, 1, 4));
        add("blackdrop", plain(0, 0, 800, 600));
        add("castlecompletetrophy", trophyZoom(400, 275));
        add("questcompletetrophy", trophyZoom(400, 300));
        add("questcongrats", framed(0, 0, 1, 100));
        add("bcreditsexit", button(300, 550));
        add("btntrophies", button(500, 550));
        add("title", text(400, 0));
        add("namelist", text(400, 40));
        bind();
        // Starts hidden, because the sequence begins anew only when a hidden dialog is shown.
        dialog->show(false);
        // Titles 1 to 12 differ by their number, which step relies on to notice a page change; the
        // 13th carries the placeholder the player's name must fill.
        for (int n = 1; n <= 13; ++n) {
            items.text("QUESTENDTITLE" + std::to_string(n),
                       n == 13 ? "Well done, %USER%!" : "Title " + std::to_string(n));
            items.text("QUESTENDTEXT" + std::to_string(n), "Line one\nLine two");
        }
        for (int n = 1; n <= 10; ++n)
            items.item("iBackground" + std::to_string(n), loadertest::solidPng(4, 4, 0xFF000000u + n, false));
        items.open();
    }
    // Everything is set while the dialog is hidden, as show(true) starts the sequence from these
    // values.
    void start(bool creditsOnly, int backgrounds, bool castle = false, bool first = false) {
        dialog->setPlayerName("Ann");
        dialog->SetParameters(castle, first, 1234);
        dialog->setCreditsOnly(creditsOnly);
        dialog->setBackgroundCount(backgrounds);
        dialog->show(true);
    }
    std::string title() { return child<MeasuredText>("title")->text(); }
    int titleAlpha() { return child<sprite::Sprite>("title")->getAlpha(); }
    std::string imageOf(const char* name) {
        window::Image* image = child<sprite::Sprite>(name)->getImage();
        return image ? image->getImageSource().c_str() : "";
    }
    std::vector<sprite::ParticleSprite*> bursts() {
        std::vector<sprite::ParticleSprite*> out;
        for (int i = 0; i < dialog->getChildCount(); ++i)
            if (auto* p = dynamic_cast<sprite::ParticleSprite*>(dialog->elementAt(i))) out.push_back(p);
        return out;
    }
    // One tick; true when it changed the page (a new title) or started a background fade.
    struct Tick {
        bool newPage = false;
        bool newBackground = false;
    };
    // A new background arrives on bg2. Either bg2 has just become visible or it was visible and
    // got another picture, so both are compared with their values from before the tick.
    Tick step() {
        const std::string before = title();
        const bool backgroundBefore = shown("bg2");
        const std::string backgroundImage = imageOf("bg2");
        stepper.step();
        Tick t;
        t.newPage = title() != before;
        t.newBackground = shown("bg2") && (!backgroundBefore || imageOf("bg2") != backgroundImage);
        return t;
    }
    // Frame numbers (counted from 1) of every page change and background change in n ticks.
    void run(int n, std::vector<int>* pages, std::vector<int>* backgrounds,
             std::vector<int>* alphaBefore = nullptr) {
        for (int i = 0; i < n; ++i) {
            // Taken before the tick, so it is the alpha the title had going into the tick that
            // starts a fade.
            const int alpha = titleAlpha();
            const Tick t = step();
            if (t.newPage && pages) pages->push_back(stepper.frame);
            if (t.newBackground && backgrounds) backgrounds->push_back(stepper.frame);
            if (t.newBackground && alphaBefore) alphaBefore->push_back(alpha);
        }
    }

    TestContainer items;
    RecordingCanvas canvas;
    // The Screen base is built before the members, so the dialog exists when the stepper is given
    // it.
    fixtures::Stepper stepper{*dialog};
};

// Frames of n pages shown from `first` on, `gap` frames apart after the first `firstGap`.
std::vector<int> pageFrames(int n, int first, int firstGap, int gap) {
    // Only the gap after the first page differs: pageFrames(13, 345, 212, 237) gives 345, 557, 794
    // and so on up to 3164.
    std::vector<int> frames{first};
    for (int k = 1; k < n; ++k) frames.push_back(frames.back() + (k == 1 ? firstGap : gap));
    return frames;
}

}  // namespace

TEST(QuestEndAnimation, theCreditsShowTwelvePagesAtTheirPaceOverTheOpenedAreas) {
    QuestEnd q;
    q.start(true, 10);
    EXPECT_TRUE(q.dialog->pagesRunning());
    EXPECT_NE(q.child<ButtonSprite>("bcreditsexit")->getState(), ButtonSprite::BUTTON_DISABLED);
    EXPECT_EQ(q.child<ButtonSprite>("btntrophies")->getState(), ButtonSprite::BUTTON_DISABLED);
    EXPECT_EQ(q.imageOf("bg1"), "+iBackground1");
    EXPECT_EQ(q.title(), "Title 1");
    EXPECT_EQ(q.titleAlpha(), 0);

    std::vector<int> pages, backgrounds, alphas;
    // Pages 2 to 12 come at frames 67, 129 and so on up to 687; the rest of the 2000 ticks is for
    // the nine slower background changes.
    q.run(2000, &pages, &backgrounds, &alphas);
    // 5 frames' delay; then 13 frames of fading in by 10, one to take the page, 35 shown, 13 fading out.
    EXPECT_EQ(pages, pageFrames(11, 5 + 62, 62, 62)) << "page 1's text was set at the start";
    EXPECT_EQ(q.title(), "Title 12");
    // The number already stands one past the page on the screen.
    EXPECT_EQ(q.dialog->pageNumber(), 13);
    EXPECT_EQ(q.titleAlpha(), 128) << "the last page stays";

    ASSERT_EQ(backgrounds.size(), 9u) << "backgrounds 2 to 10";
    // Integer division makes this 143 + 1 = 144. A change that falls due during a page's fade
    // waits until the title is back at 128, so later gaps may be longer than 144.
    EXPECT_EQ(backgrounds[0], 1435 / 10 + 1);
    for (size_t i = 1; i < backgrounds.size(); ++i) EXPECT_GE(backgrounds[i] - backgrounds[i - 1], 144) << i;
    for (int alpha : alphas) EXPECT_EQ(alpha, 128) << "never while a page fades";
    EXPECT_EQ(q.dialog->backgroundNumber(), 10);
    EXPECT_EQ(q.imageOf("bg1"), "+iBackground10") << "each fade ends with the new picture in bg1";
    EXPECT_FALSE(q.shown("bg2"));
    EXPECT_TRUE(q.canvas.sounds.empty()) << "no fireworks in the credits";
}

TEST(QuestEndAnimation, creditsWithOneOpenedAreaKeepItsBackground) {
    QuestEnd q;
    q.start(true, 1);
    std::vector<int> backgrounds;
    q.run(1500, nullptr, &backgrounds);
    EXPECT_TRUE(backgrounds.empty());
    EXPECT_EQ(q.imageOf("bg1"), "+iBackground1");

    // Counts outside 1 to 10 are brought to the nearer end: 0 and -5 become 1, and 11 becomes 10.
    for (int count : {0, -5, 11}) {
        QuestEnd odd;
        odd.start(true, count);
        EXPECT_EQ(odd.dialog->backgroundCount(), count < 1 ? 1 : 10) << count;
        odd.run(10, nullptr, nullptr);
    }
}

TEST(QuestEndAnimation, theCelebrationRunsFromTheVariantTheCanvasChose) {
    struct Case {
        bool castle, first;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {true, false, {"castlecompletetrophy", "questcompletetrophy", "questcongrats"}},
        {true, true, {"castlecompletetrophy", "questcompletetrophy", "questcongrats"}},
        {false, true, {"questcompletetrophy", "questcongrats"}},
        {false, false, {"questcongrats"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.castle) + std::to_string(c.first));
        QuestEnd q;
        q.start(false, 10, c.castle, c.first);
        EXPECT_FALSE(q.dialog->pagesRunning());
        EXPECT_EQ(q.child<ButtonSprite>("bcreditsexit")->getState(), ButtonSprite::BUTTON_DISABLED);
        std::vector<std::string> seen;
        std::vector<int> at;
        int pagesFrom = -1;
        for (int i = 0; i < 1200 && pagesFrom < 0; ++i) {
            // Only a step from hidden to shown is recorded, so the first piece has to appear in
            // tick 1 and not already in show.
            std::vector<bool> before;
            for (const char* name : {"castlecompletetrophy", "questcompletetrophy", "questcongrats"})
                before.push_back(q.shown(name));
            q.step();
            int k = 0;
            for (const char* name : {"castlecompletetrophy", "questcompletetrophy", "questcongrats"}) {
                if (q.shown(name) && !before[k]) {
                    seen.push_back(name);
                    at.push_back(q.stepper.frame);
                }
                ++k;
            }
            if (q.dialog->pagesRunning()) pagesFrom = q.stepper.frame;
        }
        EXPECT_EQ(seen, c.shown);
        // A trophy zooms and fades, and the next step comes in the frame after; the congratulations fade
        // in, hold and fade out, and the pages run from the frame that ends them.
        std::vector<int> expected;
        // With both trophies the pieces come at 1, at 1 + 155 = 156 and at 156 + 190 = 346, and
        // the pages run from 346 + 325 - 1 = 670. The congratulations add 0 here because their
        // length enters only the check of pagesFrom.
        int frame = 1;
        for (const std::string& name : c.shown) {
            expected.push_back(frame);
            frame += name == "castlecompletetrophy" ? 80 + 75 : name == "questcompletetrophy" ? 90 + 100 : 0;
        }
        EXPECT_EQ(at, expected);
        EXPECT_EQ(pagesFrom, frame + 50 + 200 + 75 - 1);
        for (const char* name : {"castlecompletetrophy", "questcompletetrophy", "questcongrats"})
            EXPECT_FALSE(q.shown(name)) << name;
        for (const char* name : {"bcreditsexit", "btntrophies"}) {
            auto* b = q.child<ButtonSprite>(name);
            EXPECT_EQ(b->getState(), ButtonSprite::BUTTON_UP) << name;
            EXPECT_EQ(b->getAlphaDestination(), 128) << name;
        }
    }
}

TEST(QuestEndAnimation, theEndingShowsThirteenPagesWithFireworksOverEveryArea) {
    QuestEnd q;
    q.start(false, 10);
    std::vector<int> pages, backgrounds, alphas, fireworks;
    int positionOf9[2] = {0, 0};
    for (int i = 0; i < 3400; ++i) {
        const size_t sounds = q.canvas.sounds.size();
        const int alpha = q.titleAlpha();
        const QuestEnd::Tick t = q.step();
        if (q.canvas.sounds.size() > sounds) fireworks.push_back(q.stepper.frame);
        if (t.newPage) pages.push_back(q.stepper.frame);
        if (t.newBackground) {
            backgrounds.push_back(q.stepper.frame);
            alphas.push_back(alpha);
        }
        // bg2 serves for each fade in turn, so the position has to be read in the tick that brings
        // background 9.
        if (t.newBackground && q.imageOf("bg2") == "+iBackground9") {
            positionOf9[0] = q.child<sprite::Sprite>("bg2")->getX();
            positionOf9[1] = q.child<sprite::Sprite>("bg2")->getY();
        }
    }
    // The congratulations end at frame 325; 20 frames' delay; then 43 frames of fading in by 3, one to
    // take the page, 125 shown (150 from page 2 on) and 43 fading out.
    const std::vector<int> expected = pageFrames(13, 345, 212, 237);
    EXPECT_EQ(fireworks, expected) << "a firework at every page change";
    // Page 1's title is in place before the first tick, so the changes start with page 2 at frame
    // 557 while the fireworks start at 345.
    EXPECT_EQ(pages, std::vector<int>(expected.begin() + 1, expected.end()));
    EXPECT_EQ(q.title(), "Well done, Ann!");
    EXPECT_EQ(q.dialog->pageNumber(), 14);
    for (int sound : q.canvas.sounds) EXPECT_EQ(sound, QuestEndAnimation::kSoundFirework);

    ASSERT_EQ(backgrounds.size(), 9u);
    // Background time starts with the pages and not with the celebration, so nothing changes
    // before 325 + 288 = 613.
    EXPECT_GE(backgrounds[0], 325 + 288);
    for (size_t i = 1; i < backgrounds.size(); ++i) EXPECT_GE(backgrounds[i] - backgrounds[i - 1], 288) << i;
    for (int alpha : alphas) EXPECT_EQ(alpha, 128);
    EXPECT_EQ(positionOf9[0], -400);
    EXPECT_EQ(positionOf9[1], -400);
    EXPECT_EQ(q.imageOf("bg1"), "+iBackground10");
    EXPECT_EQ(q.child<sprite::Sprite>("bg1")->getX(), -200) << "background 10 is drawn shifted";
}

TEST(QuestEndAnimation, aFireworkIsSkippedWhileEveryBurstStillBurns) {
    QuestEnd q;
    q.start(false, 10);
    // Frame 345 brings the first page, so this stops one tick short of it. Showing all five bursts
    // by hand then leaves none free for its firework.
    q.run(344, nullptr, nullptr);
    ASSERT_EQ(q.bursts().size(), 5u);
    for (sprite::ParticleSprite* burst : q.bursts()) burst->show(true);
    q.step();
    EXPECT_TRUE(q.canvas.sounds.empty()) << "the first page came without a firework";
    q.run(212, nullptr, nullptr);
    EXPECT_EQ(q.canvas.sounds, std::vector<int>{QuestEndAnimation::kSoundFirework}) << "page 2's went off";
}

TEST(QuestEndAnimation, showingAgainKeepsTheSequenceAndAHiddenOneHoldsStill) {
    QuestEnd q;
    q.start(false, 10);
    // Frame 700 lies between page 2's change at 557 and the next at 794, so a restart would show
    // in the page number.
    q.run(700, nullptr, nullptr);
    const int page = q.dialog->pageNumber();
    const std::string title = q.title();
    q.dialog->show(true);
    EXPECT_EQ(q.dialog->pageNumber(), page);
    EXPECT_TRUE(q.dialog->pagesRunning());

    q.dialog->show(false);
    const size_t sounds = q.canvas.sounds.size();
    // At 237 frames a page, 1000 ticks would bring four more pages if the hidden dialog still
    // moved.
    q.run(1000, nullptr, nullptr);
    EXPECT_EQ(q.dialog->pageNumber(), page);
    EXPECT_EQ(q.title(), title);
    EXPECT_EQ(q.canvas.sounds.size(), sounds) << "no fireworks heard from a hidden sequence";

    q.dialog->setCreditsOnly(true);
    q.dialog->show(true);
    EXPECT_EQ(q.dialog->pageNumber(), 1) << "showing the hidden dialog starts over";
    EXPECT_EQ(q.title(), "Title 1");
}
