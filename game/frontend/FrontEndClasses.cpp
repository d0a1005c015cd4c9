#include "game/frontend/FrontEndClasses.h"

#include "game/frontend/casino/CasinoDialog.h"
#include "game/frontend/casino/MonteSprite.h"

void linkFrontEndClasses() {
    CasinoDialog::forceInclude();
    MonteSprite::forceInclude();
}
