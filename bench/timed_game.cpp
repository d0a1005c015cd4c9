// tumbelo4-timed: the game as a player runs it, with a render-thread clock that records every frame's
// processor time, written to the file named by its one argument when the game ends. Only the game
// benchmark starts it; it lies beside the game so that it finds the same resources folder.

#include <cstdio>

#include "game/app/Startup.h"
#include "game/testing/FrameTimeRecorder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tumbelo4-timed FRAME-TIMES-FILE\n");
        return 2;
    }
    FrameTimeRecorder recorder;
    const int status = Startup::run(&recorder);
    if (!recorder.write(argv[1])) std::fprintf(stderr, "tumbelo4-timed: cannot write %s\n", argv[1]);
    return status;
}
