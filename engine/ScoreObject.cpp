/*
 * Stores the four values of a score entry as given, unchecked.
 */
#include "engine/ScoreObject.h"

namespace sprite {

ScoreObject::ScoreObject(const lang::String& name, int score, int level, int setting)
    : name(name), score(score), level(level), setting(setting) {
}

}  // namespace sprite
