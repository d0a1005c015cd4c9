#pragma once
// The root of everything the canvas shows, steps and routes input to. Its name is the key under which
// the canvas and the dialogs find it, and a button's action string.

#include "corelib/lang/Arrays.h"
#include "corelib/lang/Class.h"
#include "corelib/lang/String.h"
#include "corelib/util/RectangleNM.h"
#include "toolkit/Event.h"
#include "toolkit/Image.h"
#include "toolkit/Receiver.h"
#include "toolkit/Region.h"

namespace window {
class Graphics;
}

namespace sprite {

class SpriteBase : public lang::Object, public window::Receiver {
public:
    SpriteBase() = default;
    // End notices still aimed at this object are forgotten, so none reaches freed memory.
    ~SpriteBase() override;
    SpriteBase(const SpriteBase&) = delete;
    SpriteBase& operator=(const SpriteBase&) = delete;

    // Configuration from a data-file record: its image list and its number list.
    virtual bool init(window::ImageArray& images, lang::IntArray& ints) = 0;
    virtual void drawSprite(window::Graphics& g) = 0;
    virtual void handleAction(lang::Object* sender, const lang::String& action);
    // One render tick: hands the area marked since the last tick to region and widens changed by it;
    // true when there was one.
    virtual bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region);
    // True when a tick now would change nothing, nor would any later one until something changes the
    // sprite and with it Sprite::changeCount(). A class whose tick does more than its base's answers
    // false.
    virtual bool quiet() { return false; }
    virtual void setPosition(int x, int y) = 0;
    // Moves without marking anything.
    virtual void forcePosition(int x, int y) = 0;
    virtual void movePosition(int dx, int dy) = 0;
    virtual void show(bool on) = 0;
    virtual bool hittest(int x, int y) = 0;
    virtual util::RectangleNM& getBounding() = 0;
    virtual bool visible() = 0;
    bool action(window::Event* e) override;

    const lang::String& getName() const { return name_; }
    void setName(const lang::String& name) { name_ = name; }

    bool typeof(const char* name) const override { return nameIs(name, "SpriteBase") || Object::typeof(name); }
    const char* classname() const override { return "SpriteBase"; }

private:
    lang::String name_;
};

}  // namespace sprite
