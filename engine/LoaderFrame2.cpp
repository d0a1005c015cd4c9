#include "engine/LoaderFrame2.h"

#include <cstdlib>

#include "corelib/lang/Exception.h"
#include "corelib/net/URL.h"
#include "corelib/platform/Platform.h"
#include "engine/GameCanvas2.h"
#include "engine/User.h"
#include "toolkit/AudioClip.h"
#include "toolkit/Cursor.h"
#include "toolkit/NativeEvent.h"

namespace sprite {
namespace {

constexpr int kEscape = 27;

bool isTrueColourDepth(int depth) { return depth == 15 || depth == 16 || depth == 24 || depth == 32; }

}  // namespace

LoaderFrame2::Environment LoaderFrame2::Environment::system() {
    Environment e;
    e.screenDepth = [] { return platform_independent::ScreenDepth(); };
    e.makeStore = [] { return new User(); };
    e.startSound = [](int mixBuffer, bool alternativeOutput) {
        return window::AudioClip::initialize(nullptr, mixBuffer, alternativeOutput ? 1 : 0);
    };
    e.stopSound = [] { window::AudioClip::deinitialize(); };
    e.sleep = [](long ms) { Sleep(static_cast<unsigned long>(ms)); };
    e.showError = [](const char* message) { MessageBox(nullptr, message, "Error", MB_OK | MB_ICONEXCLAMATION); };
    e.exit = [](int status) { std::exit(status); };
    return e;
}

LoaderFrame2::LoaderFrame2() : environment_(Environment::system()) {}

LoaderFrame2::~LoaderFrame2() {
    joinSoundRetry();
    // Its threads may call back into the frame.
    if (canvas_) canvas_->stop();
    lang::releaseAndClear(canvas_);
    lang::releaseAndClear(user_);
}

bool LoaderFrame2::init(GameCanvas2* canvas, const lang::String& dataFile, const lang::String& optionsName) {
    // The path goes back to the system as it came: its bytes are kept.
    if (baseFolder_.isEmpty()) baseFolder_ = lang::String(platform_independent::GetResourcesPath().c_str());
    lang::releaseAndClear(user_);
    user_ = environment_.makeStore();
    user_->loadOptions(optionsName);

    const int depth = environment_.screenDepth();
    const int fullScreen = isTrueColourDepth(depth) ? user_->getIntOption("FULLSCREEN", depth == 24 ? 1 : 0) : 1;
    if (user_->getIntOption("NORMALEXIT", 1) != 0) {
        // Back to 1 only when the run ends through quit.
        user_->setIntOption("NORMALEXIT", 0);
        if (fullScreen == 1) setFullScreen(1, 0);
    } else {
        user_->setIntOption("FULLSCREEN", 0);
    }
    net::URL::setScoreHost(user_->getStringOption("SCOREHOST", ""));

    if (canvas) canvas->InitCanvas(baseFolder_, user_, dataFile, -1);
    return goCanvas(canvas);
}

bool LoaderFrame2::goCanvas(GameCanvas2* canvas) {
    if (canvas_) {
        stop();
        joinLoader();
        canvas_->destroy();
        lang::releaseAndClear(canvas_);
        stopped_ = true;
    }
    lang::assignRef(canvas_, canvas);
    showCanvas();
    return true;
}

void LoaderFrame2::showCanvas() {}

LoaderFrame2::SoundSettings LoaderFrame2::soundSettings() const {
    SoundSettings settings;
    if (user_) {
        settings.mixBuffer = user_->getIntOption("MIXBUFFER", -1);
        settings.alternativeOutput = user_->getIntOption("USEWINMM", 0) != 0;
    }
    return settings;
}

bool LoaderFrame2::soundInit() {
    const SoundSettings settings = soundSettings();
    return environment_.startSound(settings.mixBuffer, settings.alternativeOutput) || retrySound(settings);
}

bool LoaderFrame2::retrySound(const SoundSettings& settings) {
    environment_.sleep(kSoundRetryMs);
    if (environment_.startSound(settings.mixBuffer, settings.alternativeOutput)) return true;
    return environment_.startSound(settings.mixBuffer, true);
}

void LoaderFrame2::joinSoundRetry() {
    if (soundRetry_.joinable()) soundRetry_.join();
}

void LoaderFrame2::start() {
    if (!stopped_) return;
    joinSoundRetry();
    const SoundSettings settings = soundSettings();
    // Clips loaded before sound starts load again when first played.
    if (!environment_.startSound(settings.mixBuffer, settings.alternativeOutput))
        soundRetry_ = std::thread([this, settings] { retrySound(settings); });
    joinLoader();
    stopped_ = false;
    loaderThread_ = new lang::Thread(static_cast<lang::Runnable*>(this));
    loaderThread_->start();
}

void LoaderFrame2::startnow() {
    soundInit();
    stopped_ = false;
    run();
}

void LoaderFrame2::stop() {
    {
        std::lock_guard<std::mutex> lock(startMutex_);
        stopped_ = true;
    }
    if (canvas_) canvas_->stop();
}

void LoaderFrame2::joinLoader() {
    if (!loaderThread_) return;
    // Without a time limit: the loader sees the stop only once the load under way has ended. On the
    // main thread the join serves the main-thread work the loader waits for.
    loaderThread_->join();
    lang::releaseAndClear(loaderThread_);
}

void LoaderFrame2::run() {
    lang::Ref<GameCanvas2> canvas = lang::Ref<GameCanvas2>::retain(canvas_);
    if (!canvas || quitting_) return;
    if (!canvas->isLoaded()) {
        bool loaded = false;
        try {
            loaded = canvas->initGame() && canvas->initGameCanvas2();
        } catch (lang::Exception* e) {
            e->release();
        }
        if (!loaded) {
            loadFailed_ = true;
            if (stopped_ || quitting_) return;
            if (platform::IsMainThread()) {
                failLoading();
            } else {
                lang::Ref<LoaderFrame2> self = lang::Ref<LoaderFrame2>::retain(this);
                platform::PostToMainTask([self] { self->failLoading(); });
            }
            return;
        }
    }
    {
        std::lock_guard<std::mutex> lock(startMutex_);
        // A quit waits in the queue for its destroy request: the user is leaving.
        if (stopped_ || quitting_) return;
        canvas->setCursor(window::Cursor::normal);
        canvas->start();
    }
    loaded();
}

void LoaderFrame2::failLoading() {
    // A quit asked for meanwhile wins: the user is leaving anyway.
    if (destroyed_ || quitting_) return;
    environment_.showError(kLoadFailedMessage);
    destroy();
    Frame::close();
    environment_.exit(1);
}

void LoaderFrame2::loaded() {
    lang::Ref<GameCanvas2> canvas = lang::Ref<GameCanvas2>::retain(canvas_);
    lang::Ref<LoaderFrame2> self = lang::Ref<LoaderFrame2>::retain(this);
    auto show = [canvas, self] {
        if (canvas) canvas->show(true);
        self->repaint();
    };
    if (platform::IsMainThread()) {
        show();
    } else {
        platform::PostToMainTask(show);
    }
}

void LoaderFrame2::quit() {
    if (isFullScreen()) setFullScreen(0, 0);
    quitting_ = true;
    if (user_) user_->setIntOption("NORMALEXIT", 1);
    Frame::quit();
}

void LoaderFrame2::destroy() {
    GameCanvas::requireJoinable("LoaderFrame2::destroy", canvas_ && canvas_->holdsMonitor());
    if (destroyed_.exchange(true)) return;
    // The loader ends before the canvas stops: what it still builds (the canvas's tables, its
    // sprites) is not touched meanwhile, and a stopped frame never starts the canvas.
    {
        std::lock_guard<std::mutex> lock(startMutex_);
        stopped_ = true;
    }
    joinLoader();
    stop();
    if (canvas_) canvas_->destroy();
    // A sound start still under way would outlast the stop.
    joinSoundRetry();
    environment_.stopSound();
    PostQuitMessage(0);
}

void LoaderFrame2::close() {
    if (canvas_) canvas_->quit();
}

void LoaderFrame2::activate(unsigned char active) {
    if (!active && isFullScreen()) {
        setFullScreen(0, 0);
        restoreFullScreen_ = true;
    }
    Frame::activate(active);
}

void LoaderFrame2::onwindowchanged() {
    if (isMinimized()) {
        if (canvas_) canvas_->pause();
    } else if (restoreFullScreen_ && visible()) {
        setFullScreen(1, 0);
        restoreFullScreen_ = false;
    }
}

bool LoaderFrame2::keyDown(window::Event*, int key) {
    if (!isFullScreen() || key != kEscape) return false;
    setFullScreen(0, 0);
    return true;
}

bool LoaderFrame2::action(window::Event*) { return true; }

bool LoaderFrame2::handleCarbonEvent(window::NativeEvent& event) {
    if (event.eventClass == window::kClassCommand && event.kind == window::kCommandProcess &&
        event.directObject == window::kCommandQuit) {
        // A canvas outside the window has no frame to quit.
        if (canvas_ && canvas_->topLevelWindow()) {
            canvas_->quit();
        } else {
            quit();
        }
        return true;
    }
    // The canvas offers a key to its parents itself, this frame included.
    if (event.eventClass == window::kClassKeyboard && canvas_ && canvas_->getParent() == this) {
        return canvas_->handleCarbonEvent(event);
    }
    return Frame::handleCarbonEvent(event);
}

}  // namespace sprite
