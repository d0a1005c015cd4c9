// tumbelo4: the game. It reads no arguments and no environment of its own; its data is the container
// in its resources folder (<exe dir>/data in the build tree).

#include "game/app/Startup.h"

int main() {
    return Startup::run();
}
