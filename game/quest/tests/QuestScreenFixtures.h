#pragma once
// What the quest screen tests share: a canvas that records the sounds it is asked for and carries a
// profile name, a container of test items opened as the game's, the children of a screen bound as the
// data file binds them, and small sprites to build screens from.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "corelib/lang/ResourceFile.h"
#include "corelib/util/Hashtable.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/DialogSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "engine/RectButtonSprite.h"
#include "engine/tests/SpriteFixtures.h"
#include "engine/tests/StoreFolder.h"
#include "game/board/SoundSink.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "toolkit/Event.h"
#include "tools/container/ContainerWriter.h"

namespace questtest {

using fixtures::Record;
using fixtures::solid;
using lang::Ref;

// The one canvas, with the profile name a test gives it; it keeps the sounds it is asked to play.
class RecordingCanvas : public Tumbelo4Canvas, private SoundSink {
public:
    explicit RecordingCanvas(const char* profile = "Ann") {
        profileName_ = profile;
        setSoundSink(this);
    }
    std::vector<int> sounds;

private:
    void play(int n) override { sounds.push_back(n); }
    void loop(int) override {}
    void stop(int) override {}
};

// Test items opened as the game's container for the life of the object: texts and pictures.
class TestContainer {
public:
    void text(const std::string& name, const std::string& value) {
        items_.push_back({name, TextItem(value)});
    }
    void item(const std::string& name, std::vector<uint8_t> bytes) {
        items_.push_back({name, std::move(bytes)});
    }
    void open() {
        std::string error;
        ASSERT_TRUE(WriteContainer(folder_.file("items.dat"), items_, &error)) << error;
        Ref<lang::ResourceFile> container =
            Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(folder_.file("items.dat").c_str()));
        chainResourceFile(container.get());
    }
    ~TestContainer() { closeResourceFiles(); }

private:
    StoreFolder folder_;
    std::vector<ContainerEntry> items_;
};

// A text field with a fixed measure: 10 pixels a character, 20 a line; it counts its wraps.
struct MeasuredText : sprite::NewFontSprite {
    util::RectangleNM& getBounding() override {
        int lines = getText().length() > 0 ? 1 : 0;
        for (int i = 0; i < getText().length(); ++i) lines += getText().c_str()[i] == '\n';
        box = util::RectangleNM(getX(), getY(), 10 * getText().length(), 20 * lines);
        return box;
    }
    void wrapToWidth(int width) override {
        wrappedAt = width;
        ++wraps;
    }
    sprite::Sprite* copy() override {
        auto* c = new MeasuredText;
        c->setText(getText().c_str());
        return c;
    }
    std::string text() const { return getText().c_str(); }
    util::RectangleNM box;
    int wrappedAt = -1;
    int wraps = 0;
};

// The name table of one screen's children, as the data loader hands it over.
struct ChildTable : sprite::DataLoader {
    void put(const std::string& name, sprite::SpriteBase* s) {
        if (!nameTable_) nameTable_ = new util::Hashtable;
        nameTable_->put(name.c_str(), s);
    }
};

// A dialog of type D at 0, 0 of the given size and its named children.
template <class D>
struct Screen {
    explicit Screen(int width = 800, int height = 600, bool modal = false) {
        Record frame({}, {0, 0, width, height, modal ? 1 : 0, 1});
        dialog->init(frame.images, frame.ints);
    }
    template <class S>
    S* add(const std::string& name, Ref<S> s) {
        s->addRef();
        dialog->add(name.c_str(), s.get());
        table.put(name, s.get());
        return s.get();
    }
    void bind() { dialog->setData(table); }
    template <class S>
    S* child(const std::string& name) {
        return dynamic_cast<S*>(dialog->getSpriteBase(name.c_str()));
    }
    bool shown(const std::string& name) {
        auto* s = child<sprite::Sprite>(name);
        return s && s->visible();
    }
    Ref<window::Event> event(int id, int x, int y) {
        Ref<window::Event> e = Ref<window::Event>::adopt(new window::Event(nullptr, id, nullptr));
        e->x = x;
        e->y = y;
        return e;
    }
    // The press's result; the action string is the dialog's.
    int press(int x, int y) { return dialog->mouseDown(event(window::Event::MOUSE_DOWN, x, y).get()); }
    std::string pressAt(int x, int y) {
        EXPECT_EQ(press(x, y), sprite::DialogSprite::DIALOG_BUTTON) << x << ", " << y;
        return dialog->actionString.c_str();
    }
    void move(int x, int y) { dialog->mouseMove(event(window::Event::MOUSE_MOVE, x, y).get()); }

    Ref<D> dialog = Ref<D>::adopt(new D);
    ChildTable table;
};

// A button of three frames (up, over, disabled), up and enabled.
inline Ref<sprite::ButtonSprite> button(int x, int y, int width = 40, int height = 20) {
    Ref<window::Image> strip = solid(3 * width, height, 0xFF3060C0);
    Record r({strip.get()}, {x, y, 3, 1, 1, 0, 2, 1});
    Ref<sprite::ButtonSprite> b = Ref<sprite::ButtonSprite>::adopt(new sprite::ButtonSprite);
    b->init(r.images, r.ints);
    return b;
}

inline Ref<sprite::RectButtonSprite> rectButton(int x, int y, int width, int height) {
    Record r({}, {x, y, width, height, 1});
    Ref<sprite::RectButtonSprite> b = Ref<sprite::RectButtonSprite>::adopt(new sprite::RectButtonSprite);
    b->init(r.images, r.ints);
    return b;
}

// An animated sprite of frames 10 x 10 frames side by side.
inline Ref<sprite::AnimateSprite> framed(int x, int y, int frames = 1, int side = 10) {
    Ref<window::Image> strip = solid(side * frames, side, 0xFF20A040);
    Record r({strip.get()}, {x, y, frames, 1});
    Ref<sprite::AnimateSprite> s = Ref<sprite::AnimateSprite>::adopt(new sprite::AnimateSprite);
    s->init(r.images, r.ints);
    return s;
}

inline Ref<sprite::Sprite> plain(int x, int y, int width = 10, int height = 10) {
    Ref<window::Image> image = solid(width, height, 0xFF808080);
    Record r({image.get()}, {x, y});
    Ref<sprite::Sprite> s = Ref<sprite::Sprite>::adopt(new sprite::Sprite);
    s->init(r.images, r.ints);
    return s;
}

inline Ref<sprite::NumberSprite> number(int x, int y) {
    Ref<window::Image> strip = solid(150, 10, 0xFFFFFFFF);
    Record r({strip.get()}, {x, y});
    Ref<sprite::NumberSprite> n = Ref<sprite::NumberSprite>::adopt(new sprite::NumberSprite);
    n->init(r.images, r.ints);
    return n;
}

inline Ref<MeasuredText> text(int x = 0, int y = 0) {
    Ref<MeasuredText> t = Ref<MeasuredText>::adopt(new MeasuredText);
    t->setPosition(x, y);
    return t;
}

}  // namespace questtest
