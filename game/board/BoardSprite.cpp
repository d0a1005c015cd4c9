/*
 * Anchors the abstract sprite interface by defining its virtual destructor out of line.
 */
#include "game/board/BoardSprite.h"

BoardSprite::~BoardSprite() = default;
