/*
 * Gives the abstract host interface its virtual destructor in one place.
 */
#include "game/board/BoardHost.h"

BoardHost::~BoardHost() = default;
