#pragma once
// One quest node as a map data file describes it: a title and 22 numbers in file order.

#include "corelib/lang/Object.h"
#include "corelib/lang/String.h"

// What a node is and what it launches.
enum NodeType {
    NODE_CLASSIC = 0,
    NODE_RELAPSE = 1,
    NODE_STRATEGY = 2,
    NODE_PUZZLE = 3,
    NODE_COUNTDOWN = 4,
    NODE_SLIDER = 5,
    NODE_NO_GAME = 6,
    NODE_MIXED = 7,
    NODE_SHOP = 8,
    NODE_CASINO = 9,
    NODE_START = 10,
    NODE_EXIT = 11,
};

class Challenge : public lang::Object {
public:
    static constexpr int kFields = 22;

    // The meaning of each number, by its place in the record.
    enum Field {
        NODE_NUMBER = 0,  // 1-based, the record's place in its file
        CENTRE_X = 1,     // node centre in map pixels
        CENTRE_Y = 2,
        TYPE = 3,   // a NodeType
        STYLE = 4,  // 2: played through a flashlight
        LINES = 5,  // game goals; -1 keeps the canvas's default
        SPEED = 6,
        COLOURS = 7,
        START_ROWS = 8,
        SCRIPTED = 9,      // non-zero: hidden until a map rule reveals it, never opened by a neighbour
        SPECIAL = 10,      // non-zero: no opened or completed art, the flag does not walk onto it
        INTRO_FIRST = 11,  // 11 to 14: handed to the intro dialog of a strategy challenge
        INTRO_LAST = 14,
        ODDS_COLOUR_BOMB = 15,  // 15 to 21: one-in-n odds of the special blocks; 0 never
        ODDS_SUPER_BOMB = 16,
        ODDS_HOURGLASS = 17,
        ODDS_ROW_BLASTER = 18,
        ODDS_ROW_COLUMN_BLASTER = 19,
        ODDS_TOUGH_BLOCK = 20,
        ODDS_SCRAMBLE = 21,  // the gravity bomb in relapse games
    };

    // The placeholder title and the defaults: fields 0 to 8 and 11 to 14 are -1, the others 0.
    Challenge();

    int field(int index) const { return index >= 0 && index < kFields ? fields[index] : 0; }

    lang::String title;
    int fields[kFields];
};
