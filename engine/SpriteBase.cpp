/*
 * Default hooks that ignore actions and events and report no change, plus the destructor's
 * withdrawal from AnimateSprite's notices.
 */
#include "engine/SpriteBase.h"

#include "engine/AnimateSprite.h"

namespace sprite {

SpriteBase::~SpriteBase() { AnimateSprite::forgetReceiver(this); }

void SpriteBase::handleAction(lang::Object*, const lang::String&) {}

bool SpriteBase::nextFrame(int, util::RectangleNM&, util::Region&) { return false; }

bool SpriteBase::action(window::Event*) { return false; }

}  // namespace sprite
