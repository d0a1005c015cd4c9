#pragma once
// Where the game's sounds go, by sound number (the index in the data file's sound list): the canvas
// plays them; tests record them.

class SoundSink {
public:
    virtual ~SoundSink();
    virtual void play(int n) = 0;
    virtual void loop(int n) = 0;
    virtual void stop(int n) = 0;
};
