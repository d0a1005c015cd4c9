/*
 * Calls one static function of each listed engine class, so the program refers to the object file
 * defining it and the linker cannot drop that file from a library. The calls take no argument and
 * nothing is read back from them.
 */
#include "engine/EngineClasses.h"

#include "engine/AnimateSprite.h"
#include "engine/BorderedDialog.h"
#include "engine/ButtonSprite.h"
#include "engine/CardSprite.h"
#include "engine/ColorSepSprite.h"
#include "engine/DialogSprite.h"
#include "engine/FancyContainer.h"
#include "engine/MagnifySprite.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "engine/RectButtonSprite.h"
#include "engine/RectSprite.h"
#include "engine/RichTTYSprite.h"
#include "engine/RotateCardSprite.h"
#include "engine/SparkSprite.h"
#include "engine/SparkleSprite.h"
#include "engine/Sprite.h"
#include "engine/TextSprite.h"
#include "engine/TiledSprite.h"

namespace sprite {

// A new class that data files name needs its header above and a line here; without them the build
// can still succeed, and the lack shows only when a record asks for the class.
void linkEngineClasses() {
    Sprite::forceInclude();
    AnimateSprite::forceInclude();
    ButtonSprite::forceInclude();
    RectButtonSprite::forceInclude();
    FancyContainer::forceInclude();
    DialogSprite::forceInclude();
    BorderedDialog::forceInclude();
    NumberSprite::forceInclude();
    NewFontSprite::forceInclude();
    TextSprite::forceInclude();
    TiledSprite::forceInclude();
    RectSprite::forceInclude();
    SparkSprite::forceInclude();
    ColorSepSprite::forceInclude();
    CardSprite::forceInclude();
    RotateCardSprite::forceInclude();
    RichTTYSprite::forceInclude();
    MagnifySprite::forceInclude();
    SparkleSprite::forceInclude();
}

}  // namespace sprite
