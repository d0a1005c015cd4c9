#pragma once
// The check string of a score submission: a salt, then the level and the score each mixed with the
// salt and a fold of the player's name and the game's identifier. The score service recomputes it to
// tell a submission made by the game from a hand-typed one. It is anti-tamper decoration, not a
// secret: nothing here is kept from anyone who reads this file.
//
// Form: three salt digits ("001" to "999"), "A", the mixed level, "A", the mixed score, each a signed
// decimal number. The mixing is invertible, so the service recovers the level from the string.

#include <string>
#include <string_view>

#include "corelib/lang/String.h"

class ScoreCheck {
public:
    static constexpr int kLargestSalt = 999;

    // The salt of a draw from [0, 1): the whole part of draw * 1000, 0 becoming 999.
    static int saltOf(double draw);
    // The check string; name is the player's name as it travels, in UTF-8. The salt is taken modulo
    // 1000, and 0 becomes 999.
    static lang::String encode(std::string_view nameUtf8, std::string_view gameId, int level, int score,
                               int salt);
    // True when check is what encode gives for this name, game and score with the salt it carries;
    // level is then the level it carries.
    static bool verify(std::string_view check, std::string_view nameUtf8, std::string_view gameId, int score,
                       int& level);
};
