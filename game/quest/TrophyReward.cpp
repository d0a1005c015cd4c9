/*
 * Tallies wins by trophy id with a linear search through the rows.
 */
#include "game/quest/TrophyReward.h"

#include "corelib/util/Vector.h"

void TrophyReward::countWin(util::Vector& rows, int id) {
    for (int i = 0; i < rows.size(); ++i) {
        auto* row = dynamic_cast<TrophyReward*>(rows.elementAt(i));
        if (row && row->trophyId == id) {
            ++row->count;
            return;
        }
    }
    lang::Ref<TrophyReward> row = lang::Ref<TrophyReward>::adopt(new TrophyReward);
    row->trophyId = id;
    row->count = 1;
    // Title keys count from 1 and ids from 0: id 4 reads TROPHY_TITLE_5.
    row->title = lang::String::getResourceString(lang::String("TROPHY_TITLE_") + (id + 1));
    rows.addElement(row.get());
}
