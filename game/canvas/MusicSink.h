#pragma once
// Where the screens' music goes: the canvas's two music clips, 0 and 1, each holding one stream item
// at a time. The canvas plays them; tests record them.

#include "corelib/lang/String.h"

class MusicSink {
public:
    virtual ~MusicSink();
    virtual void pause(int clip) = 0;
    virtual void stop(int clip) = 0;
    // The item (a "+" name of the data container) as the clip's stream.
    virtual void load(int clip, const lang::String& item) = 0;
    virtual void loop(int clip) = 0;
};
