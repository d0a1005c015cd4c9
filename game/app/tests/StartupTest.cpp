// The screen gate: the window needs 800 x 600 of the screen's available area.

#include <gtest/gtest.h>

#include "game/app/Startup.h"

TEST(Startup, TheScreenMustHoldTheWholeWindow) {
    struct Case {
        int width, height;
        bool fits;
    };
    for (const Case c : {Case{1024, 500, false}, Case{700, 900, false}, Case{799, 599, false},
                         Case{799, 600, false}, Case{800, 599, false}, Case{0, 0, false},
                         Case{800, 600, true}, Case{801, 601, true}, Case{1920, 1080, true}}) {
        EXPECT_EQ(Startup::screenFits(util::RectangleNM(0, 24, c.width, c.height)), c.fits)
            << c.width << " x " << c.height;
    }
}
