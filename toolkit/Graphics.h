#pragma once
// The drawing interface. Every sprite draws itself through it; the window is painted through it.
//
// Two surfaces, both over a window::Image: the window surface GraphicsW draws into the window's back
// image, the image surface GraphicsI into any image (Image::getGraphics). Images, rectangle fills and
// pixels are composed by the software blitters (FancyHelper) through the clip region's rectangles;
// ovals, lines, polygons, Bezier curves and text are drawn with cairo onto the same pixels.
//
// Coordinates run x to the right and y downward. Every drawing call first adds the surface's origin
// offset, and so do clipRect and clipExclude; regions handed in or out (clipRgn, getClipRgn,
// getClipBounds) are in the image's own coordinates. A surface is used by one thread at a time; it
// holds the monitor of every image it reads or writes while it does.

#include <cstdint>
#include <vector>

#include "corelib/lang/Object.h"
#include "corelib/util/RectangleNM.h"
#include "toolkit/Color.h"
#include "toolkit/Region.h"

namespace lang {
class String;
}
namespace util {
class Polygon;
}

// A Win32-style point.
struct tagPOINT {
    int32_t x;
    int32_t y;
};

// Draw modes of the image draws: blended, or added with saturation.
constexpr int DRAW_NORMAL = 0;
constexpr int DRAW_ADD = 1;

namespace window {

using ::DRAW_ADD;
using ::DRAW_NORMAL;

class CDC;
class FancyHelper;
class Font;
class Image;

// Held alone while a surface lets go of its device context and its font.
extern lang::Object& gMutex;

class Graphics : public lang::Object {
public:
    // The number of steps of a Bezier curve.
    static int gBezierSmoothness;

    virtual bool drawImage(Image& image, int x, int y) = 0;
    virtual bool drawImageShadow(Image& image, int x, int y) = 0;
    virtual void setPixel(int x, int y, uint32_t argb) = 0;
    // Stores the current colour.
    virtual void setPixel(int x, int y) = 0;
    virtual uint32_t getPixel(int x, int y) = 0;
    // Returns the previous mode.
    virtual int setDrawMode(int mode) = 0;
    virtual void clipRect(int x, int y, int width, int height) = 0;
    virtual void clipExclude(int x, int y, int width, int height) = 0;
    // Replaces the clip region by a copy.
    virtual void clipRgn(const util::Region& region) = 0;
    // A copy of the clip region, owned by the caller.
    virtual util::Region* getClipRgn() = 0;
    virtual util::RectangleNM getClipBounds() = 0;
    // A new surface on the same image, owned by the caller.
    virtual Graphics* create() = 0;
    virtual void dispose() = 0;
    virtual void fillOval(int x, int y, int width, int height) = 0;
    virtual void fillRect(int x, int y, int width, int height) = 0;
    virtual void fillRectAlpha(int x, int y, int width, int height, uint32_t argb) = 0;
    virtual void setColor(const Color& color) = 0;
    virtual void drawString(const lang::String& text, int x, int y) = 0;
    // y is the baseline. Without a font the default family (platform_independent::FontName()) is used.
    virtual void drawBytes(const unsigned char* bytes, int offset, int length, int x, int y) = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void drawPolygon(util::Polygon* polygon) = 0;
    virtual void fillPolygon(util::Polygon* polygon) = 0;
    // The text shortened in the middle with an ellipsis to the rectangle's width, hanging from its top.
    virtual void drawTruncated(const lang::String& text, const util::RectangleNM& rect) = 0;
    // Holds the font with a reference; null goes back to the default.
    virtual void setFont(Font* font) = 0;
    // A curve through count control points; fewer than 1 draws nothing.
    virtual void drawBezier(const tagPOINT* points, int count, int x, int y, int scale) = 0;
    virtual void fillBezier(const tagPOINT* points, int count, int scale) = 0;
    virtual void getOffset(int& x, int& y) = 0;
    // Adds to the origin offset.
    virtual void setOffset(int dx, int dy) = 0;
    // Null on the window surface.
    virtual FancyHelper* getFancyHelper() = 0;
    virtual void beginDrawing() = 0;
    virtual void endDrawing() = 0;

    // The point of the Bezier curve of degree n over points 0 to n at t (0 <= t < 1), times scale,
    // truncated; single precision.
    static tagPOINT calcBezier(const tagPOINT* points, int n, float t, int scale);

    bool typeof(const char* name) const override { return nameIs(name, "Graphics") || Object::typeof(name); }
    const char* classname() const override { return "Graphics"; }
};

// The window surface: draws into the window's back image. Images are drawn over it as they are (their
// own alpha, no parameters), rectangles filled opaque in the current colour, all through the clip region.
class GraphicsW : public Graphics {
public:
    // Clipped to the whole target, which it holds with a reference; a null target draws nothing.
    explicit GraphicsW(Image* target);
    ~GraphicsW() override;
    GraphicsW(const GraphicsW&) = delete;
    GraphicsW& operator=(const GraphicsW&) = delete;

    // False for an image that has no pixels even after a reload.
    bool drawImage(Image& image, int x, int y) override;
    // Draws nothing; false.
    bool drawImageShadow(Image& image, int x, int y) override;
    // Nothing on the window surface.
    void setPixel(int x, int y, uint32_t argb) override;
    void setPixel(int x, int y) override;
    // 0 on the window surface.
    uint32_t getPixel(int x, int y) override;
    int setDrawMode(int mode) override;
    void clipRect(int x, int y, int width, int height) override;
    void clipExclude(int x, int y, int width, int height) override;
    void clipRgn(const util::Region& region) override;
    util::Region* getClipRgn() override;
    util::RectangleNM getClipBounds() override;
    // Same target and offset, clipped to the whole target again.
    Graphics* create() override;
    void dispose() override;
    void fillOval(int x, int y, int width, int height) override;
    void fillRect(int x, int y, int width, int height) override;
    // Opaque: the colour's alpha byte is not used.
    void fillRectAlpha(int x, int y, int width, int height, uint32_t argb) override;
    void setColor(const Color& color) override;
    void drawString(const lang::String& text, int x, int y) override;
    void drawBytes(const unsigned char* bytes, int offset, int length, int x, int y) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawPolygon(util::Polygon* polygon) override;
    void fillPolygon(util::Polygon* polygon) override;
    void drawTruncated(const lang::String& text, const util::RectangleNM& rect) override;
    void setFont(Font* font) override;
    void drawBezier(const tagPOINT* points, int count, int x, int y, int scale) override;
    void fillBezier(const tagPOINT* points, int count, int scale) override;
    void getOffset(int& x, int& y) override;
    void setOffset(int dx, int dy) override;
    FancyHelper* getFancyHelper() override;
    void beginDrawing() override;
    void endDrawing() override;

    // Takes the target's write context when the surface has none.
    virtual void createDC();

    Image* getTarget() const { return target_; }
    const Color& getColor() const { return color_; }
    Font* getFont() const { return font_; }
    int getDrawMode() const { return drawMode_; }

    bool typeof(const char* name) const override { return nameIs(name, "GraphicsW") || Graphics::typeof(name); }
    const char* classname() const override { return "GraphicsW"; }

    // A point of a path in surface coordinates.
    struct PathPoint {
        double x;
        double y;
    };

protected:
    // The base of the image surface: holds target, no device context yet, an empty clip region.
    GraphicsW(Image* target, bool withDC);

    // The target's write context, renewed when the target made a new one; null when there is none. The
    // caller holds the target's monitor.
    CDC* currentDC();

    // Strokes (one pixel wide) or fills the path through the points, given before the origin offset.
    void drawPath(const std::vector<PathPoint>& points, bool close, bool fill);

    Color color_;
    CDC* dc_ = nullptr;
    Font* font_ = nullptr;
    int offsetX_ = 0;
    int offsetY_ = 0;
    int drawMode_ = DRAW_NORMAL;
    Image* target_ = nullptr;
    util::Region clip_;
};

// The image surface. Images are blended by its FancyHelper (opacity, balance, shadow, draw mode)
// through the clip region; rectangles are filled in the balanced colour within the clip rectangle.
class GraphicsI : public GraphicsW {
public:
    // Holds the image and the FancyHelper (which may be null until getFancyHelper) with references;
    // the clip rectangle is the whole image.
    explicit GraphicsI(Image& image, FancyHelper* helper = nullptr);
    ~GraphicsI() override;

    // Always true: an image that has no pixels after the implicit reload draws nothing.
    bool drawImage(Image& image, int x, int y) override;
    // The FancyHelper's shadow at its opacity, within the clip rectangle, whatever the shadow flag.
    bool drawImageShadow(Image& image, int x, int y) override;
    // Blends: alpha 255 stores argb, any other alpha a mixes (c * a + pixel * (256 - a)) >> 8 and makes
    // the pixel opaque. A pixel outside the image is ignored.
    void setPixel(int x, int y, uint32_t argb) override;
    void setPixel(int x, int y) override;
    // 0 outside the image.
    uint32_t getPixel(int x, int y) override;
    void clipRect(int x, int y, int width, int height) override;
    void clipExclude(int x, int y, int width, int height) override;
    void clipRgn(const util::Region& region) override;
    util::Region* getClipRgn() override;
    util::RectangleNM getClipBounds() override;
    // Same image, FancyHelper, device context, clip region, offset and clip rectangle.
    Graphics* create() override;
    // Within the clip rectangle only, in the FancyHelper's balance of the current colour; opaque.
    void fillRect(int x, int y, int width, int height) override;
    // Blends by the top byte through the clip region.
    void fillRectAlpha(int x, int y, int width, int height, uint32_t argb) override;
    FancyHelper* getFancyHelper() override;
    void beginDrawing() override;
    void endDrawing() override;
    // Once: takes the image's write context and cuts the clip region to the image and the clip rectangle.
    void createDC() override;

    virtual Image* getImage();

    const util::RectangleNM& getClipRectangle() const { return clipRect_; }

    bool typeof(const char* name) const override { return nameIs(name, "GraphicsI") || GraphicsW::typeof(name); }
    const char* classname() const override { return "GraphicsI"; }

private:
    FancyHelper* helper_ = nullptr;
    util::RectangleNM clipRect_;
    // The clip region is cut to the image and the clip rectangle once, when the device context is made.
    bool regionMade_ = false;
};

}  // namespace window
