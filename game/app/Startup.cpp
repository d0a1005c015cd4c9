/*
 * Passes through the container and the screen size as gates before the frame is made, then stays
 * in the event loop until the game ends. Once the container is open, each later return closes the
 * resource files first.
 */
#include "game/app/Startup.h"

#include <string>

#include "corelib/lang/Exception.h"
#include "corelib/lang/ResourceFile.h"
#include "corelib/platform/Platform.h"
#include "game/app/MyFrame.h"
#include "toolkit/EventLoop.h"

bool Startup::screenFits(const util::RectangleNM& available) {
    // Both limits are inclusive and the area's position plays no part: 800 x 600 fits, 799 x 600
    // does not.
    return available.width >= kLeastWidth && available.height >= kLeastHeight;
}

int Startup::run(sprite::FrameClock* frameClock) {
    try {
        setResourceDLL(kContainer);
    } catch (lang::Exception* e) {
        // The exception is thrown as a counted pointer, so the handler has to release it.
        e->release();
        MessageBox(nullptr, kNoContainer, kProduct, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    util::RectangleNM available;
    platform_independent::GetAvailableScreenSize(available);
    if (!screenFits(available)) {
        const std::string text = std::string(kProduct) +
                                 " requires a display of at least 800 x 600 pixels. "
                                 "Please change your display settings.";
        MessageBox(nullptr, text.c_str(), kScreenTooSmall, MB_OK);
        closeResourceFiles();
        return 1;
    }
    lang::Ref<MyFrame> frame = lang::Ref<MyFrame>::adopt(new MyFrame(frameClock));
    if (frame->create(nullptr, util::RectangleNM(0, 0, MyFrame::kWidth, MyFrame::kHeight)))
        window::RunEventLoop();
    // The frame's reference is dropped before the resource files it was loaded from are closed.
    frame.reset();
    closeResourceFiles();
    return 0;
}
