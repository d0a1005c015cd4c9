#pragma once
// A message box the game draws in a window of its own, where the platform's box cannot be shown (a
// desktop with no dialog program, an X server without the fonts SDL's box asks for): the caption as
// the window's title, the text wrapped on a plain panel, and the box's buttons below it. Main thread
// only.

#include <cstdint>
#include <vector>

#include "corelib/platform/Platform.h"

class MessageWindow {
public:
    // 0xFFRRGGBB pixels, row by row.
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
    };

    // What the window shows for the box: the same for the same box on the same machine.
    static Picture draw(const MessageBoxParams& params);
    // Shows the box until a button is pressed (Return takes the first, Escape the last) and answers as
    // MessageBox does; -1 when no window could be shown or it was closed without an answer. Events of
    // other windows that arrive meanwhile are handed back to the event queue afterwards.
    static int show(const MessageBoxParams& params);
};
