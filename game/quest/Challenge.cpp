/*
 * Gives a new quest node its placeholder title and default numbers.
 */
#include "game/quest/Challenge.h"

Challenge::Challenge() : title("Unnamed challenge") {
    for (int i = 0; i < kFields; ++i)
        fields[i] = (i <= START_ROWS || (i >= INTRO_FIRST && i <= INTRO_LAST)) ? -1 : 0;
}
