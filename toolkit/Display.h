#pragma once
// The SDL side of a frame's window: the window, its renderer and the streaming texture that shows the
// back image, scaled to fit with its aspect kept (black bars around it) when the window is larger.
// Main thread only.

#include <cstdint>

#include "corelib/util/RectangleNM.h"
#include "corelib/util/Vector.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace window {

class WindowImage;

// The content size of a window fitted to the screen's available area: when the window with its frame
// reaches the area in a dimension, the content shrinks so that the window fits, and by 4 pixels more
// in each dimension where the area is larger than the preferred size. A smaller window keeps its size.
util::Dimension FitWindowToArea(int width, int height, const util::RectangleNM& area, int frameWidth,
                                int frameHeight, int preferredWidth, int preferredHeight);

class Display {
public:
    Display() = default;
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // A hidden window, centred, with content and back image width x height. False when SDL's video,
    // the window or its renderer cannot be made.
    bool open(int width, int height);

    uint32_t windowId() const;
    // The back image, held by the display.
    WindowImage* backImage() const { return image_; }
    // The content size: the back image's.
    int width() const;
    int height() const;

    void setTitle(const char* utf8);
    void show(bool on);
    bool visible() const;
    bool minimized() const;
    bool hasInputFocus() const;
    // Desktop full screen, or a window of the content size centred on the screen. False when SDL
    // refused.
    bool setFullScreen(bool on);
    void setPosition(int x, int y);
    void centre();
    // New content size: a new back image (the old pixels that fit are kept) and texture.
    void resize(int width, int height);
    // The screen area left for windows and the widths of the window's frame, for fitting a window.
    util::RectangleNM availableArea() const;
    void frameWidths(int& horizontal, int& vertical) const;

    // Uploads the areas drawn since the last call and shows the image; with force, shows it even when
    // nothing was drawn (the window was exposed or changed size).
    void present(bool force);
    // The pointer in content coordinates.
    util::Point pointer() const;
    // Moves the pointer to a point in content coordinates.
    void warpPointer(int x, int y);

private:
    // The texture's pixel layout: the window's own when it takes the image's words unchanged.
    uint32_t textureFormat() const;
    bool makeTexture();
    void upload(const util::RectangleNM& area);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    WindowImage* image_ = nullptr;
    bool videoStarted_ = false;
};

}  // namespace window
