#include "game/canvas/CanvasClasses.h"

#include "game/canvas/BlockPopSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/BombDialog.h"
#include "game/canvas/FloatingNumberSprite.h"
#include "game/canvas/PopUpDialog.h"

void linkCanvasClasses() {
    BlockSprite::forceInclude();
    BlockPopSprite::forceInclude();
    FloatingNumberSprite::forceInclude();
    BombDialog::forceInclude();
    BlurContainer::forceInclude();
    PopUpDialog::forceInclude();
}
