/*
 * Checks that a new challenge record holds -1 up to START_ROWS and from INTRO_FIRST to INTRO_LAST,
 * 0 in its other fields, and a title that isn't empty.
 */
#include <gtest/gtest.h>

#include "game/quest/Challenge.h"

TEST(Challenge, aRecordBeforeItsFileSetsItHoldsTheDefaults) {
    const Challenge c;
    for (int i = 0; i < Challenge::kFields; ++i) {
        const bool unset =
            i <= Challenge::START_ROWS || (i >= Challenge::INTRO_FIRST && i <= Challenge::INTRO_LAST);
        EXPECT_EQ(c.fields[i], unset ? -1 : 0) << i;
    }
    EXPECT_GT(c.title.length(), 0);
    EXPECT_EQ(c.field(Challenge::kFields), 0) << "a field beyond the record reads 0";
    EXPECT_STREQ(c.classname(), "Object");
}
