#pragma once
// The board's vocabulary, shared by the whole game: what a cell holds (its block code, which is also
// its block sprite's frame), the game modes, the game states that the board's rules test or enter,
// and the sound numbers they ask for.

// A cell's content. Colours are 0 to 5; the colour bomb of colour c is c + BLOCK_COLOUR_BOMB.
enum BlockCode {
    BLOCK_EMPTY = -1,
    BLOCK_COLOUR_BOMB = 6,  // 6 to 11
    BLOCK_SUPER_BOMB = 12,
    BLOCK_HOURGLASS = 13,
    BLOCK_ROW_BLASTER = 14,
    BLOCK_ROW_COLUMN_BLASTER = 15,
    BLOCK_SCRAMBLE = 16,
    BLOCK_GRAVITY_BOMB = 20,  // relapse only
    BLOCK_UNBREAKABLE = 22,
    BLOCK_TOUGH = 23,
    BLOCK_BONUS = 24,             // fills empty cells during the level-clear bonus
    BLOCK_LAST_LINE = 28,         // every block of a level's last line; groups like a colour
    BLOCK_PUZZLE_HINT = 53,       // inventory tray only
    BLOCK_EMPTY_SLOT_FIRST = 54,  // 54 to 60: empty tray slots
    BLOCK_EMPTY_SLOT_LAST = 60,
};

constexpr int kColourCount = 6;
// A highlighted block is drawn with this added to its frame.
constexpr int kHighlightFrameOffset = 29;

inline bool isColour(int code) {
    return code >= 0 && code < kColourCount;
}
inline bool isColourBomb(int code) {
    return code >= BLOCK_COLOUR_BOMB && code < BLOCK_COLOUR_BOMB + kColourCount;
}

enum GameMode {
    MODE_CLASSIC = 0,
    MODE_RELAPSE = 1,
    MODE_STRATEGY = 2,
    MODE_PUZZLE = 3,
    MODE_SLIDER = 4,
    MODE_CONTINUOUS = 5,
    MODE_COUNTDOWN = 6,
    MODE_GENERATED_PUZZLE = 8,  // a puzzle challenge without stored puzzle data: a generated board
};

// The game states, one machine for the board's rules and the canvas's screens: the rules test or
// enter the level-flow states, the canvas the rest.
enum GameState {
    STATE_LOADING = 0,
    STATE_START_MENU = 1,
    STATE_WORLD_MAP = 2,
    STATE_AREA_MAP = 3,
    STATE_AREA_MAP_AGAIN = 4,  // the area map after a challenge, shop or casino
    STATE_GAME_PARLOR = 5,
    STATE_PLAYING = 6,
    STATE_GAME_OVER = 7,
    STATE_LEVEL_CLEAR_BONUS = 8,
    STATE_UNUSED = 9,  // never entered; the frame tick still treats it as the bonus
    STATE_LEVEL_END_DELAY = 10,
    STATE_REWARDS = 11,
    STATE_COUNTDOWN_STATS = 12,
    STATE_PUZZLE_STATS = 13,
    STATE_PAUSED = 14,
    STATE_BONUS_INTRO = 15,
    STATE_LEVEL_START = 16,
    STATE_CHALLENGE_INTRO = 17,
    STATE_OVERFLOW = 18,
    STATE_QUEST_END = 19,
};

// Where the frame tick honours a pause request, and so where play can be paused.
inline bool isPausableState(int state) {
    switch (state) {
        case STATE_PLAYING:
        case STATE_LEVEL_CLEAR_BONUS:
        case STATE_UNUSED:
        case STATE_LEVEL_END_DELAY:
        case STATE_BONUS_INTRO:
        case STATE_LEVEL_START:
            return true;
        default:
            return false;
    }
}

// Sound numbers of the board's rules and of the press that drives them.
enum BoardSound {
    SOUND_REMOVAL = 0,
    SOUND_MISS = 1,
    SOUND_LANDED = 2,
    SOUND_BONUS_TIMED_OUT = 3,
    SOUND_COLUMNS_CLOSED = 4,
    SOUND_LEVEL = 5,  // level up, mode switch, level end
    SOUND_LINE_PUSHED = 8,
    SOUND_PREVIEW_BLOCK = 9,
    SOUND_BOARD_EMPTIED = 10,
    SOUND_BIG_GROUP = 11,
    SOUND_TOP_REACHED = 13,
    SOUND_EXPLOSION = 14,
    SOUND_SPEED_UP = 15,  // also each of the countdown's last ten seconds
    SOUND_OVERFLOW = 18,
    SOUND_SCRAMBLE = 19,
    SOUND_BLASTER = 27,
    SOUND_HOURGLASS = 28,  // looped while its pause runs
    SOUND_AREA3_REMOVAL = 32,
};
