/*
 * Keeps an SDL window together with the back image behind it and brings the image's damaged parts
 * to the screen. present() shows them in one of two ways: with window and image of equal size the
 * pixels are copied to the window's surface, otherwise a software renderer scales them through a
 * texture. A null renderer_ stands for the first way, and pointer() and warpPointer() go by it
 * when they convert coordinates. The image is locked while its pixels are copied. open() has to
 * succeed first, since many of the other calls use window_ and image_ unchecked.
 */
#include "toolkit/Display.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "corelib/lang/Lock.h"
#include "toolkit/Cursor.h"
#include "toolkit/SystemAllocations.h"
#include "toolkit/WindowImage.h"

namespace window {

// The wanted size is kept only if it is smaller than the area in both directions with the frame
// added; an exact fit goes on to the cut below, which treats width and height separately.
util::Dimension FitWindowToArea(int width, int height, const util::RectangleNM& area, int frameWidth,
                                int frameHeight, int preferredWidth, int preferredHeight) {
    if (area.width > width + frameWidth && area.height > height + frameHeight)
        return util::Dimension(width, height);
    // Where the area exceeds the preferred size, 4 pixels are held back. A width of 1024 with a
    // frame of 10, in an area 1000 wide with 800 preferred, gives min(1024, 996 - 10) = 986.
    const int usableWidth = area.width > preferredWidth ? area.width - 4 : area.width;
    const int usableHeight = area.height > preferredHeight ? area.height - 4 : area.height;
    return util::Dimension(std::min(width, usableWidth - frameWidth),
                           std::min(height, usableHeight - frameHeight));
}

Display::~Display() {
    // The renderer draws into the window, so it goes before the window does, and both go before
    // video is stopped.
    dropRenderer();
    if (window_) SDL_DestroyWindow(window_);
    lang::release(image_);
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // SDL counts the starts of a subsystem, so video may still be running for another user;
        // the stored cursors are dropped only when it has really stopped.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) Cursor::forgetSystemCursors();
    }
}

// After a failure part way, what was already made stays in the members for the destructor to free.
// The window stays hidden until show(true).
bool Display::open(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    {
        // Only the system libraries' own allocations go unchecked; the back image below is ours.
        const SystemAllocationScope systemAllocations;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        videoStarted_ = true;
        // Closing the window is the frame's business, not a quit of its own.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // The window's surface stays the server's own image: SDL would otherwise stand a GL texture
        // behind it, and a software GL costs more than the whole game.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Full screen scales the image: smoothly.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_HIDDEN);
        if (!window_) return false;
    }
    image_ = new WindowImage(width, height);
    if (!image_->valid()) return false;
    image_->addDamage(util::RectangleNM(0, 0, width, height));
    return true;
}

bool Display::chooseRenderer() {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSizeInPixels(window_, &windowWidth, &windowHeight);
    const bool oneToOne = windowWidth == width() && windowHeight == height();
    // A renderer is wanted exactly when the sizes differ, so equal truth values mean the present
    // way still fits. A 640x480 image in a 640x480 window without a renderer returns here; once
    // the window is 1920x1080 it goes on to make one.
    if (oneToOne == (renderer_ == nullptr)) return true;
    // The new way of showing starts from the whole image.
    image_->addDamage(util::RectangleNM(0, 0, width(), height()));
    if (oneToOne) {
        dropRenderer();
        return true;
    }
    {
        const SystemAllocationScope systemAllocations;
        // Over the window's surface: scaling in software costs less than a software GL, and needs no
        // new window.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ && makeTexture()) return true;
    // A renderer left without its texture would pass the test above as ready next time, so both
    // are dropped and the next present() tries again.
    dropRenderer();
    return false;
}

void Display::dropRenderer() {
    const SystemAllocationScope systemAllocations;
    // Destroying a renderer also frees its textures, so the texture has to go first or it would be
    // freed twice.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
}

uint32_t Display::textureFormat() const {
    // 0xAARRGGBB words are SDL's ARGB8888. The window shows the colour and never blends the alpha, so a
    // window of RGB888 (the same words, the top byte unused) takes them as they are: presenting then
    // copies rows instead of converting every pixel.
    const uint32_t window = SDL_GetWindowPixelFormat(window_);
    SDL_RendererInfo info{};
    if (window == SDL_PIXELFORMAT_RGB888 && SDL_GetRendererInfo(renderer_, &info) == 0) {
        for (uint32_t i = 0; i < info.num_texture_formats; ++i) {
            if (info.texture_formats[i] == window) return window;
        }
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

bool Display::makeTexture() {
    {
        const SystemAllocationScope systemAllocations;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ =
            SDL_CreateTexture(renderer_, textureFormat(), SDL_TEXTUREACCESS_STREAMING, width(), height());
        if (!texture_) return false;
        // Pixels of the image may have an alpha below 255; blending would darken them against the
        // black that presentScaled() clears to.
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        // The logical size scales the image to the window with black bars and maps the mouse back.
        SDL_RenderSetLogicalSize(renderer_, width(), height());
    }
    return true;
}

uint32_t Display::windowId() const {
    return window_ ? SDL_GetWindowID(window_) : 0;
}
// This is the image's width, not the window's, which may differ in full screen; it is 0 before the
// image exists.
int Display::width() const {
    return image_ ? image_->getWidth() : 0;
}
int Display::height() const {
    return image_ ? image_->getHeight() : 0;
}

void Display::setTitle(const char* utf8) {
    SDL_SetWindowTitle(window_, utf8);
}

void Display::show(bool on) {
    const SystemAllocationScope systemAllocations;
    if (on) {
        SDL_ShowWindow(window_);
    } else {
        SDL_HideWindow(window_);
    }
}

bool Display::visible() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
}
bool Display::minimized() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}
bool Display::hasInputFocus() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool Display::setFullScreen(bool on) {
    // This mode keeps the desktop's resolution and stretches the window over it, so a present()
    // after it scales the image if the sizes differ.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    if (!on) {
        // The window gets the image's size back, which lets present() return to plain copying.
        SDL_SetWindowSize(window_, width(), height());
        centre();
    }
    return true;
}

void Display::setPosition(int x, int y) {
    SDL_SetWindowPosition(window_, x, y);
}
void Display::centre() {
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// An empty or unchanged size, or a new image that is not valid, leaves the display as it was.
// Otherwise the part common to both sizes is carried over from the top left corner.
void Display::resize(int width, int height) {
    if (width <= 0 || height <= 0 || (width == this->width() && height == this->height())) return;
    auto* image = new WindowImage(width, height);
    if (!image->valid()) {
        image->release();
        return;
    }
    {
        // The lock ends with this block, before the old image is released, because it still refers
        // to that image.
        lang::Lock oldLock(*image_);
        const uint32_t* from = image_->getImageBuffer();
        uint32_t* to = image->getImageBuffer();
        const int columns = std::min(width, this->width());
        const int rows = std::min(height, this->height());
        // The rows have different lengths in the two images, so each is copied by itself: growing
        // from 640 to 800 wide, row 1 moves from word 640 to word 800.
        for (int y = 0; from && y < rows; ++y) {
            std::memcpy(to + static_cast<size_t>(y) * width, from + static_cast<size_t>(y) * this->width(),
                        static_cast<size_t>(columns) * 4);
        }
    }
    image_->release();
    image_ = image;
    image_->addDamage(util::RectangleNM(0, 0, width, height));
    // The texture still has the old size. present() makes a new one if scaling is needed.
    dropRenderer();
    SDL_SetWindowSize(window_, width, height);
}

util::RectangleNM Display::availableArea() const {
    SDL_Rect area{0, 0, 0, 0};
    // If SDL cannot tell which display the window is on, the first display is taken.
    const int index = SDL_GetWindowDisplayIndex(window_);
    SDL_GetDisplayUsableBounds(index < 0 ? 0 : index, &area);
    return util::RectangleNM(area.x, area.y, area.w, area.h);
}

void Display::frameWidths(int& horizontal, int& vertical) const {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    // The two sides are added up, as FitWindowToArea() expects: borders of 8 left and 8 right give
    // 16. Borders that cannot be read count as 0.
    horizontal = left + right;
    vertical = top + bottom;
}

void Display::upload(const util::RectangleNM& area) {
    const uint32_t* pixels = image_->getImageBuffer();
    if (!pixels) return;
    const SDL_Rect rect{area.x, area.y, area.width, area.height};
    // The start is counted in words, so an area at (10, 2) in an image 640 wide begins at word
    // 1290; the last argument is a row's length in bytes. The caller holds the image's lock.
    SDL_UpdateTexture(texture_, &rect, pixels + static_cast<size_t>(area.y) * width() + area.x,
                      image_->getImageBufferWidth());
}

// The caller holds the image's lock and has checked that the buffer exists and that surface and
// image are equal in size. The area is not clipped here.
void Display::copyToSurface(SDL_Surface* surface, const util::RectangleNM& area) {
    const uint32_t* from = image_->getImageBuffer() + static_cast<size_t>(area.y) * width() + area.x;
    auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(area.y) * surface->pitch +
               static_cast<size_t>(area.x) * surface->format->BytesPerPixel;
    const int fromPitch = width() * 4;
    // 0xAARRGGBB words are SDL's ARGB8888. The window shows the colour and never blends the alpha, so
    // a surface of RGB888 (the same words, the top byte unused) takes them as they are.
    const uint32_t format = surface->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        // Copying row by row allows for a surface whose rows are longer than the image's, with
        // padding at the end.
        for (int y = 0; y < area.height; ++y) {
            std::memcpy(to + static_cast<size_t>(y) * surface->pitch,
                        reinterpret_cast<const uint8_t*>(from) + static_cast<size_t>(y) * fromPitch,
                        static_cast<size_t>(area.width) * 4);
        }
        return;
    }
    SDL_ConvertPixels(area.width, area.height, SDL_PIXELFORMAT_ARGB8888, from, fromPitch, format, to,
                      surface->pitch);
}

void Display::presentToSurface(const util::Region& damage, bool whole) {
    const SystemAllocationScope systemAllocations;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // The areas are in image coordinates and could run past the end of a surface of another size,
    // so nothing is copied then.
    if (!surface || surface->w != width() || surface->h != height()) return;
    std::vector<SDL_Rect> rects;
    {
        lang::Lock lock(*image_);
        if (!image_->getImageBuffer()) return;
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        if (whole) {
            copyToSurface(surface, util::RectangleNM(0, 0, width(), height()));
        } else {
            rects.reserve(static_cast<size_t>(damage.getRectCount()));
            for (int i = 0; i < damage.getRectCount(); ++i) {
                const util::RectangleNM area = damage.getRect(i);
                copyToSurface(surface, area);
                rects.push_back(SDL_Rect{area.x, area.y, area.width, area.height});
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    // The image is unlocked by now, so threads drawing into it wait for the copy but not for the
    // window's update.
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
}

void Display::presentScaled(const util::Region& damage, bool whole) {
    {
        lang::Lock lock(*image_);
        const SystemAllocationScope systemAllocations;
        if (whole) {
            upload(util::RectangleNM(0, 0, width(), height()));
        } else {
            for (int i = 0; i < damage.getRectCount(); ++i) upload(damage.getRect(i));
        }
    }
    const SystemAllocationScope systemAllocations;
    // The clear paints the bars beside the image. The whole texture is drawn each time, although
    // only the damaged parts were uploaded, because the clear wipes the previous frame.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void Display::present(bool force) {
    if (!window_ || !image_) return;
    // This comes before takeDamage(), since a change of the way of showing adds the whole image to
    // the damage.
    const bool ready = chooseRenderer();
    const util::Region damage = image_->takeDamage();
    if (!ready || (damage.isEmpty() && !force)) return;
    // A forced present shows the whole image: the window's pixels may be new.
    if (renderer_) {
        presentScaled(damage, force);
    } else {
        presentToSurface(damage, force);
    }
}

util::Point Display::pointer() const {
    int windowX = 0, windowY = 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Headless drivers have no screen pointer: SDL's own position is all there is.
    const bool headless =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // With the pointer elsewhere, its place is worked out from the screen position and may lie
    // outside the window: screen x 90 with the window at 100 gives -10.
    if (SDL_GetMouseFocus() == window_ || headless) {
        SDL_GetMouseState(&windowX, &windowY);
    } else {
        int screenX = 0, screenY = 0, left = 0, top = 0;
        SDL_GetGlobalMouseState(&screenX, &screenY);
        SDL_GetWindowPosition(window_, &left, &top);
        windowX = screenX - left;
        windowY = screenY - top;
    }
    if (!renderer_) return util::Point(windowX, windowY);
    float logicalX = 0, logicalY = 0;
    SDL_RenderWindowToLogical(renderer_, windowX, windowY, &logicalX, &logicalY);
    // Rounding down keeps a pointer just left of the image outside it: -0.5 becomes -1, where a
    // plain cast would give 0, the first column.
    return util::Point(static_cast<int>(std::floor(logicalX)), static_cast<int>(std::floor(logicalY)));
}

void Display::warpPointer(int x, int y) {
    int windowX = x, windowY = y;
    // The point is given in image coordinates, which equal the window's unless the image is being
    // scaled.
    if (renderer_)
        SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x), static_cast<float>(y), &windowX,
                                  &windowY);
    SDL_WarpMouseInWindow(window_, windowX, windowY);
}

}  // namespace window
