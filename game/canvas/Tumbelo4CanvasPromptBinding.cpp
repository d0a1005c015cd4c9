// The binding of the prompts the dispatcher shows: hidden until a game's end or a refused unlock.

#include "game/canvas/Tumbelo4Canvas.h"

void Tumbelo4Canvas::bindPrompts() {
    hide("globalask");
    hide("cantunlock");
}
