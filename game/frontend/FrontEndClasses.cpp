#include "game/frontend/FrontEndClasses.h"

#include "game/frontend/HighScoreSprite.h"
#include "game/frontend/InstructSprite.h"
#include "game/frontend/OptionsSprite.h"
#include "game/frontend/ProfileInputPrompt.h"
#include "game/frontend/ProfileList.h"

void linkFrontEndClasses() {
    HighScoreSprite::forceInclude();
    InstructSprite::forceInclude();
    OptionsSprite::forceInclude();
    ProfileInputPrompt::forceInclude();
    ProfileList::forceInclude();
}
