#pragma once
// The SDL side of a frame's window: the window and the back image it shows. While the window has the
// image's size the image goes 1:1 to the window's own surface, and only the areas drawn since the last
// present are copied and sent to the server: no renderer, no GL. A window of another size (full screen
// on a screen larger than the image) gets SDL's software renderer, which scales the image to fit with
// its aspect kept (black bars around it). Main thread only.

#include <cstdint>

#include "corelib/util/RectangleNM.h"
#include "corelib/util/Vector.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace util {
class Region;
}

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

    // A hidden window, centred, with content and back image width x height. False when SDL's video or
    // the window cannot be made.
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
    // New content size: a new back image (the old pixels that fit are kept).
    void resize(int width, int height);
    // The screen area left for windows and the widths of the window's frame, for fitting a window.
    util::RectangleNM availableArea() const;
    void frameWidths(int& horizontal, int& vertical) const;

    // Shows the areas drawn since the last call; with force, the whole image even when nothing was
    // drawn (the window was exposed or changed size).
    void present(bool force);
    // Whether the image is shown through a renderer that scales it, not 1:1 on the window's surface.
    bool scaling() const { return renderer_ != nullptr; }
    // The pointer in content coordinates.
    util::Point pointer() const;
    // Moves the pointer to a point in content coordinates.
    void warpPointer(int x, int y);

private:
    // The renderer and its texture while the window's size differs from the image's, none while they
    // match; false when a renderer was needed and could not be made.
    bool chooseRenderer();
    // The texture's pixel layout: the window's own when it takes the image's words unchanged.
    uint32_t textureFormat() const;
    bool makeTexture();
    void dropRenderer();
    void upload(const util::RectangleNM& area);
    void copyToSurface(SDL_Surface* surface, const util::RectangleNM& area);
    void presentToSurface(const util::Region& damage, bool whole);
    void presentScaled(const util::Region& damage, bool whole);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    WindowImage* image_ = nullptr;
    bool videoStarted_ = false;
};

}  // namespace window
