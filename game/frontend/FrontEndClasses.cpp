/*
 * Gathers one forceInclude call for each of nine front-end classes in a single function, so that
 * calling it makes the program refer to them all and a linker doesn't leave them out of a static
 * library as unused.
 */
#include "game/frontend/FrontEndClasses.h"

#include "game/frontend/HighScoreSprite.h"
#include "game/frontend/InstructSprite.h"
#include "game/frontend/OptionsSprite.h"
#include "game/frontend/ProfileInputPrompt.h"
#include "game/frontend/ProfileList.h"
#include "game/frontend/casino/CasinoDialog.h"
#include "game/frontend/casino/MonteSprite.h"
#include "game/frontend/ShopDialog.h"
#include "game/frontend/ShopItem.h"

void linkFrontEndClasses() {
    HighScoreSprite::forceInclude();
    InstructSprite::forceInclude();
    OptionsSprite::forceInclude();
    ProfileInputPrompt::forceInclude();
    ProfileList::forceInclude();
    CasinoDialog::forceInclude();
    MonteSprite::forceInclude();
    ShopDialog::forceInclude();
    ShopItem::forceInclude();
}
