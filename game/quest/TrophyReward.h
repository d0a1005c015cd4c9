#pragma once
// One row of the trophies won in a challenge, as the rewards screen lists them: which trophy, how
// often it was won, and its title.

#include "corelib/lang/Object.h"
#include "corelib/lang/String.h"

namespace util {
class Vector;
}

class TrophyReward : public lang::Object {
public:
    // No trophy: id -1, count 0, no title.
    TrophyReward() = default;

    // Counts one more win of trophy id in rows (of TrophyReward), in order of first appearance: the
    // first win of an id appends its row with count 1 and the trophy's title.
    static void countWin(util::Vector& rows, int id);

    int trophyId = -1;
    int count = 0;
    lang::String title;
};
