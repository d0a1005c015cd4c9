#pragma once
// One input event or notification.

#include "corelib/lang/Object.h"

namespace window {

class Event : public lang::Object {
public:
    enum Id {
        MOUSE_DOWN = 1,
        MOUSE_MOVE = 2,
        MOUSE_UP = 3,
        MOUSE_DRAG = 4,
        KEY_DOWN = 5,
        KEY_UP = 6,
        ACTION_EVENT = 7,
    };
    // Modifier bits.
    enum Modifier {
        MOD_COMMAND = 1,  // command, option or control (key-down events: command only)
        MOD_SHIFT = 2,
        MOD_SECONDARY = 4,  // the secondary mouse button, always with MOD_COMMAND
    };

    // Holds both objects; modifiers, key and click count start at 0, the maker sets the rest.
    Event(lang::Object* target, int id, lang::Object* arg) : id(id), arg(arg), target(target) {
        if (arg) arg->addRef();
        if (target) target->addRef();
    }
    Event(lang::Object& target, int id, lang::Object& arg) : Event(&target, id, &arg) {}
    ~Event() override {
        lang::release(arg);
        lang::release(target);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    bool typeof(const char* name) const override { return nameIs(name, "Event") || Object::typeof(name); }
    const char* classname() const override { return "Event"; }

    int id;
    int x = 0;
    int y = 0;
    int modifiers = 0;
    int key = 0;
    int clickCount = 0;
    int when = 0;
    lang::Object* arg;
    lang::Object* target;
};

}  // namespace window
