#pragma once
// The window surface of a window: draws into its back image like any window surface and notes each
// area it may have touched (the clip region, cut to the drawing's bounds where they are known), so that
// the window uploads only those areas.

#include "toolkit/Graphics.h"
#include "toolkit/WindowImage.h"

namespace window {

class WindowGraphics : public GraphicsW {
public:
    explicit WindowGraphics(WindowImage* target);

    bool drawImage(Image& image, int x, int y) override;
    void fillOval(int x, int y, int width, int height) override;
    void fillRect(int x, int y, int width, int height) override;
    void fillRectAlpha(int x, int y, int width, int height, uint32_t argb) override;
    void drawString(const lang::String& text, int x, int y) override;
    void drawBytes(const unsigned char* bytes, int offset, int length, int x, int y) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawPolygon(util::Polygon* polygon) override;
    void fillPolygon(util::Polygon* polygon) override;
    void drawTruncated(const lang::String& text, const util::RectangleNM& rect) override;
    void drawBezier(const tagPOINT* points, int count, int x, int y, int scale) override;
    void fillBezier(const tagPOINT* points, int count, int scale) override;
    // Same back image and offset, clipped to the whole image.
    Graphics* create() override;

private:
    // The clip region cut to the rectangle (before the offset).
    void touched(int x, int y, int width, int height);
    // The whole clip region.
    void touched();

    WindowImage* image_;
};

}  // namespace window
