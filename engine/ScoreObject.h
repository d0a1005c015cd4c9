#pragma once
// One entry of a local high-score table.

#include "corelib/lang/String.h"

namespace sprite {

class ScoreObject : public lang::Object {
public:
    ScoreObject(const lang::String& name, int score, int level, int setting);

    lang::String name;
    int score;
    int level;
    int setting;
};

}  // namespace sprite
