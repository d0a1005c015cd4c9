/*
 * Drives a real canvas by direct calls on the caller's thread. The constructor opens the container
 * and ties the store, clock and recorders to the canvas; load() then reads the data, after which
 * frames and input can follow in the order a test wants. Input becomes an event that goes through
 * the canvas's own processEvent, and the action strings that come of it are noted on their way
 * into the game's handler.
 */
#include "game/testing/CanvasHarness.h"

#include <png.h>

#include <filesystem>

#include "corelib/lang/Exception.h"
#include "corelib/lang/Lock.h"
#include "corelib/lang/ResourceFile.h"
#include "engine/User.h"
#include "toolkit/Event.h"
#include "toolkit/Graphics.h"

const char* const CanvasHarness::kContainer = QUENWICK_GAME_CONTAINER;

// The game's canvas, with the input thread's entry and the repaint's walk opened to the harness.
class CanvasHarness::Canvas : public Tumbelo4Canvas {
public:
    // The action is noted before the game handles it, so actions raised during the handling come
    // after it in the list. Both vectors grow together and share their index. Retaining the sender
    // keeps it alive until clearActions.
    void handleAction(lang::Object* sender, const lang::String& action) override {
        actions.emplace_back(action.c_str());
        senders.push_back(lang::Ref<lang::Object>::retain(sender));
        Tumbelo4Canvas::handleAction(sender, action);
    }
    // The event is borrowed: the caller's reference must last until this returns. Resetting
    // currentEvent_ leaves the canvas no pointer to an event that is about to go.
    void route(window::Event* e) {
        currentEvent_ = e;
        processEvent();
        currentEvent_ = nullptr;
    }
    void deferredQuit() override { ++quitRequests; }
    int quitRequests = 0;
    using Tumbelo4Canvas::snapshotDisplayList;

    void repaintDirty() {
        {
            // The back buffer is made under the paint lock, and the inner block ends that lock
            // before redraw is called.
            lang::Lock paint(paintLock(), true);
            if (!backBuffer_) backBuffer_ = new window::Image(kScreenWidth, kScreenHeight, 1, true);
        }
        redraw();
    }
    void drawScreen(window::Graphics& g) {
        // The canvas stays locked from the fill to the last sprite, so the picture shows one state
        // of it. The snapshot's references keep the sprites alive through the loop.
        lang::Lock lock(*this, true);
        g.setColor(background_);
        g.fillRect(0, 0, kScreenWidth, kScreenHeight);
        for (const lang::Ref<sprite::SpriteBase>& s : snapshotDisplayList()) {
            if (s->visible()) s->drawSprite(g);
        }
    }

    std::vector<std::string> actions;
    std::vector<lang::Ref<lang::Object>> senders;
};

CanvasHarness::CanvasHarness(const std::string& container, const std::string& preferencesFolder) {
    closeResourceFiles();
    try {
        lang::Ref<lang::ResourceFile> file =
            lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(lang::String(container.c_str())));
        chainResourceFile(file.get());
    } catch (lang::Exception* e) {
        // A failure is kept as text and construction goes on, so canvas_ and store_ are set even
        // then and the accessors need no null check. The exception comes as a counted pointer,
        // released once its message is copied.
        problem_ = std::string("the container: ") + e->getMessage().c_str();
        e->release();
    }
    store_ = new sprite::User(preferencesFolder, "");
    store_->loadOptions(lang::String(kOptionsName));
    canvas_ = new Canvas;
    // The clock and sinks are in place before InitCanvas, so calls made during it already reach
    // the harness's own.
    canvas_->setFrameClock(clock_);
    canvas_->setSoundSink(&recorder_);
    canvas_->setMusicSink(&musicRecorder_);
    canvas_->resize(Tumbelo4Canvas::kScreenWidth, Tumbelo4Canvas::kScreenHeight);
    const std::string folder = std::filesystem::path(container).parent_path().string();
    canvas_->InitCanvas(lang::String(folder.c_str()), store_, lang::String("+datafile"), -1);
}

CanvasHarness::~CanvasHarness() {
    // The sinks are members of this harness, so the canvas lets go of them before anything is torn
    // down.
    canvas_->setSoundSink(nullptr);
    canvas_->setMusicSink(nullptr);
    // A recorded sender may be the canvas itself (a posted action's target).
    clearActions();
    // The canvas was handed the store's pointer, so it is released first and the store after it.
    lang::releaseAndClear(canvas_);
    lang::releaseAndClear(store_);
    closeResourceFiles();
}

const std::vector<std::string>& CanvasHarness::actions() const {
    return canvas_->actions;
}

// The pointer is borrowed and lasts until clearActions. An index past the end gives null, just as
// an action without a sender does.
lang::Object* CanvasHarness::actionSender(size_t i) const {
    return i < canvas_->senders.size() ? canvas_->senders[i].get() : nullptr;
}

void CanvasHarness::clearActions() {
    canvas_->actions.clear();
    canvas_->senders.clear();
}

Tumbelo4Canvas& CanvasHarness::canvas() {
    return *canvas_;
}

// A recorded problem is final: later calls return false at once without trying again. The second
// step runs only when initGame succeeded.
bool CanvasHarness::load() {
    if (!problem_.empty()) return false;
    try {
        if (canvas_->initGame() && canvas_->initGameCanvas2()) return true;
        problem_ = "the data file +datafile cannot be read";
    } catch (lang::Exception* e) {
        problem_ = e->getMessage().c_str();
        e->release();
    }
    return false;
}

void CanvasHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the frame runs, so nextFrame sees the new time. The interval is
        // read anew for each frame; at 40, step(3) takes the clock from 1000000 to 1000120 if
        // nothing sleeps on it.
        clock_.time += static_cast<unsigned long>(canvas_->frameInterval);
        canvas_->nextFrame();
    }
}

void CanvasHarness::route(int id, int x, int y, int key) {
    lang::Ref<window::Event> e = lang::Ref<window::Event>::adopt(new window::Event(nullptr, id, nullptr));
    e->x = x;
    e->y = y;
    e->key = key;
    // Events carry the harness's clock, so their times compare with those the frames see.
    e->when = static_cast<int>(clock_.time);
    canvas_->route(e.get());
}

// Both events fall at the same clock time with no frame between them. Use hold, step and release
// where the game has to see the button down during a frame.
void CanvasHarness::press(int x, int y) {
    hold(x, y);
    release(x, y);
}

void CanvasHarness::hold(int x, int y) {
    route(window::Event::MOUSE_DOWN, x, y, 0);
}

void CanvasHarness::release(int x, int y) {
    route(window::Event::MOUSE_UP, x, y, 0);
}

void CanvasHarness::move(int x, int y) {
    route(window::Event::MOUSE_MOVE, x, y, 0);
}

void CanvasHarness::key(int code) {
    route(window::Event::KEY_DOWN, 0, 0, code);
    route(window::Event::KEY_UP, 0, 0, code);
}

void CanvasHarness::action(const char* text, lang::Object* sender) {
    lang::Ref<lang::String> argument = lang::Ref<lang::String>::adopt(new lang::String(text));
    lang::Ref<window::Event> e = lang::Ref<window::Event>::adopt(
        new window::Event(sender, window::Event::ACTION_EVENT, argument.get()));
    canvas_->route(e.get());
}

int CanvasHarness::quitRequests() const {
    return canvas_->quitRequests;
}

std::vector<lang::Ref<sprite::SpriteBase>> CanvasHarness::displayList() {
    return canvas_->snapshotDisplayList();
}

void CanvasHarness::repaint() {
    canvas_->repaintDirty();
}

// Draws the display list afresh into a new image, so it neither needs nor changes the back buffer
// that repaint fills.
lang::Ref<window::Image> CanvasHarness::render() {
    lang::Ref<window::Image> screen = lang::Ref<window::Image>::adopt(
        new window::Image(Tumbelo4Canvas::kScreenWidth, Tumbelo4Canvas::kScreenHeight, 1));
    lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(screen->getGraphics());
    canvas_->drawScreen(*g);
    g->dispose();
    return screen;
}

bool CanvasHarness::writePng(const std::string& path) {
    lang::Ref<window::Image> screen = render();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(screen->getWidth());
    image.height = static_cast<png_uint_32>(screen->getHeight());
    // The pixels are 0xAARRGGBB words: blue, green, red, alpha in memory.
    image.format = PNG_FORMAT_BGRA;
    // A row stride of 0 tells libpng that the rows follow each other without padding.
    return png_image_write_to_file(&image, path.c_str(), 0, screen->getImageBuffer(), 0, nullptr) != 0;
}
