#include "game/frontend/FrontEndClasses.h"

#include "game/frontend/HighScoreSprite.h"

void linkFrontEndClasses() {
    HighScoreSprite::forceInclude();
}
