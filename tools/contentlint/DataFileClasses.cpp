#include "tools/contentlint/DataFileClasses.h"

#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/DialogSprite.h"
#include "engine/FancyContainer.h"
#include "engine/NewFontSprite.h"
#include "engine/RectButtonSprite.h"
#include "engine/Sprite.h"
#include "engine/TextSprite.h"
#include "game/canvas/CanvasClasses.h"
#include "game/frontend/FrontEndClasses.h"
#include "game/quest/QuestClasses.h"

namespace contentlint {

void linkDataFileClasses() {
    sprite::Sprite::forceInclude();
    sprite::AnimateSprite::forceInclude();
    sprite::ButtonSprite::forceInclude();
    sprite::RectButtonSprite::forceInclude();
    sprite::FancyContainer::forceInclude();
    sprite::DialogSprite::forceInclude();
    sprite::NewFontSprite::forceInclude();
    sprite::TextSprite::forceInclude();
    linkCanvasClasses();
    linkQuestClasses();
    linkFrontEndClasses();
}

}  // namespace contentlint
