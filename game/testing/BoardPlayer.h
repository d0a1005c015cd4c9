#pragma once
// The automatic player's choice of a press: the largest group of three or more touching blocks of one
// colour (a colour bomb joins its colour's group), else a special block that clears without a group.
// It looks only at the board a BoardReader saw, as a player would.

#include <optional>

#include "game/testing/BoardReader.h"

class BoardPlayer {
public:
    struct Press {
        int column = 0, row = 0;
        // The blocks the press should clear: the group's size; 1 for a special block.
        int size = 0;
    };

    // The press to make on rows firstRow and up (row 0 is the preview row, never pressed); none when
    // the board holds no move.
    static std::optional<Press> choose(const BoardReader::Board& board, int firstRow = 1);
};
