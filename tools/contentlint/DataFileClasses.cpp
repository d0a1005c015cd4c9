/*
 * Refers to the engine's data file classes one by one and to the game's through their libraries,
 * which keeps their object files in the linked lint. Linter::run calls this before its first
 * lookup with lang::Class::forName, because both the contract's classes and the records' classes
 * are looked up by name.
 */
#include "tools/contentlint/DataFileClasses.h"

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
#include "game/canvas/CanvasClasses.h"
#include "game/frontend/FrontEndClasses.h"
#include "game/quest/QuestClasses.h"

namespace contentlint {

// A new engine class needs its include and its call here. Without them a linker may leave its
// object file out of a static library, and the lint would then report the class as not registered.
void linkDataFileClasses() {
    sprite::Sprite::forceInclude();
    sprite::AnimateSprite::forceInclude();
    sprite::ButtonSprite::forceInclude();
    sprite::RectButtonSprite::forceInclude();
    sprite::FancyContainer::forceInclude();
    sprite::DialogSprite::forceInclude();
    sprite::BorderedDialog::forceInclude();
    sprite::CardSprite::forceInclude();
    sprite::RotateCardSprite::forceInclude();
    sprite::ColorSepSprite::forceInclude();
    MagnifySprite::forceInclude();
    sprite::NewFontSprite::forceInclude();
    sprite::NumberSprite::forceInclude();
    sprite::TextSprite::forceInclude();
    sprite::RectSprite::forceInclude();
    sprite::RichTTYSprite::forceInclude();
    sprite::SparkSprite::forceInclude();
    SparkleSprite::forceInclude();
    sprite::TiledSprite::forceInclude();
    linkCanvasClasses();
    linkQuestClasses();
    linkFrontEndClasses();
}

}  // namespace contentlint
