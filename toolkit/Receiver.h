#pragma once

namespace window {

class Event;

// Gets action events: the end notices of animations and the action strings of sprites and the canvas.
class Receiver {
public:
    virtual bool action(Event* event) = 0;

protected:
    ~Receiver() = default;
};

}  // namespace window
