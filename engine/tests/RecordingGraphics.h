#pragma once
// An image surface that also writes down the text (drawString comes through drawBytes) and the fills it
// is asked to draw, with the colour and font of the moment.

#include <string>
#include <vector>

#include "corelib/lang/String.h"
#include "toolkit/Font.h"
#include "toolkit/Graphics.h"
#include "toolkit/Image.h"

namespace fixtures {

class RecordingGraphics : public window::GraphicsI {
public:
    struct Call {
        std::string what;  // "text" or "fill"
        std::string text;
        int x, y, width, height;
        uint32_t colour;
        window::Font* font;
    };

    explicit RecordingGraphics(window::Image& image) : GraphicsI(image) {}

    void drawBytes(const unsigned char* bytes, int offset, int length, int x, int y) override {
        calls.push_back({"text", std::string(reinterpret_cast<const char*>(bytes) + offset, size_t(length)),
                         x, y, 0, 0, getColor().getValue(), getFont()});
        GraphicsI::drawBytes(bytes, offset, length, x, y);
    }
    void fillRect(int x, int y, int width, int height) override {
        calls.push_back({"fill", "", x, y, width, height, getColor().getValue(), getFont()});
        GraphicsI::fillRect(x, y, width, height);
    }

    std::vector<Call> calls;
};

}  // namespace fixtures
