#pragma once
// Small builders for the profile, options and instructions dialog tests: children bound by name the
// way a sub-file binds them, and a game canvas that writes down the actions its dispatcher receives,
// so that presses and keys (fixtures::inputEvent) travel the engine's real routing.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "corelib/util/Hashtable.h"
#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/DialogSprite.h"
#include "engine/tests/CanvasFixtures.h"
#include "engine/tests/SpriteFixtures.h"
#include "game/board/SoundSink.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "toolkit/Event.h"

namespace frontend_fixtures {

using lang::Ref;

// A sub-file's name table and "<data>" numbers, filled by the test.
class SubFile : public sprite::DataLoader {
public:
    // The child goes into the dialog under its name and into the name table.
    void put(sprite::DialogSprite& dialog, const char* name, sprite::SpriteBase* child) {
        if (!nameTable_) nameTable_ = new util::Hashtable;
        child->addRef();
        dialog.add(name, child);
        nameTable_->put(name, child);
    }
    void setNumbers(std::initializer_list<int> values) {
        numbers_.setSize(static_cast<int>(values.size()));
        int i = 0;
        for (int v : values) numbers_[i++] = v;
    }
};

// A dialog at x, y of the given size, from a data record (modal, shown).
template <class D>
Ref<D> makeDialog(int x, int y, int width, int height, bool modal = true) {
    Ref<D> dialog = Ref<D>::adopt(new D);
    fixtures::Record record({}, {x, y, width, height, modal ? 1 : 0, 1});
    dialog->init(record.images, record.ints);
    return dialog;
}

// A button of three frames (over, up, disabled) of width x height, started up.
inline Ref<sprite::ButtonSprite> makeButton(int x, int y, int width, int height) {
    Ref<window::Image> strip = fixtures::solid(width * 3, height, 0xFF3060C0);
    fixtures::Record record({strip.get()}, {x, y, 3, 1, 1, 0, 2, 1});
    Ref<sprite::ButtonSprite> button = Ref<sprite::ButtonSprite>::adopt(new sprite::ButtonSprite);
    button->init(record.images, record.ints);
    return button;
}

// A plain sprite of a solid picture.
inline Ref<sprite::Sprite> makeSprite(int x, int y, int width, int height) {
    Ref<window::Image> picture = fixtures::solid(width, height, 0xFFFFFFFF);
    fixtures::Record record({picture.get()}, {x, y});
    Ref<sprite::Sprite> s = Ref<sprite::Sprite>::adopt(new sprite::Sprite);
    s->init(record.images, record.ints);
    return s;
}

// The game's canvas with a dispatcher that writes down every action, and sounds that are only
// written down. Events go through the engine's routing of the display list.
class RecordingCanvas : public Tumbelo4Canvas {
public:
    RecordingCanvas() { setSoundSink(&sounds); }
    ~RecordingCanvas() override { setSoundSink(nullptr); }

    void handleAction(lang::Object*, const lang::String& action) override {
        actions.push_back(action.c_str());
    }

    // On top of the display list, shown.
    void addDialog(const char* name, sprite::DialogSprite& dialog) {
        dialog.show(true);
        addSprite(name, &dialog, -1);
    }
    void route(window::Event& e) {
        currentEvent_ = &e;
        processEvent();
        currentEvent_ = nullptr;
    }
    void press(int x, int y) {
        route(*fixtures::inputEvent(window::Event::MOUSE_DOWN, x, y));
        route(*fixtures::inputEvent(window::Event::MOUSE_UP, x, y));
    }
    void key(int code) { route(*fixtures::inputEvent(window::Event::KEY_DOWN, 0, 0, code)); }

    struct Sounds : SoundSink {
        void play(int n) override { played.push_back(n); }
        void loop(int) override {}
        void stop(int) override {}
        std::vector<int> played;
    } sounds;
    std::vector<std::string> actions;
};

}  // namespace frontend_fixtures
