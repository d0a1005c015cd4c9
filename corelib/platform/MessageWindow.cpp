/*
 * Lays out a message box with cairo, paints it into a pixel buffer and runs a small SDL event loop
 * until the box is answered or closed. One Layout feeds both the painting and the hit test, so the
 * buttons seen and the areas clicked share one geometry. The text is wrapped first, on a throwaway
 * surface, because the number of lines sets the height of the real one. draw stops at the picture;
 * show copies it to a window and turns clicks and keys into answers.
 */
#include "corelib/platform/MessageWindow.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <string>

namespace {

// Sizes are in pixels. The width is fixed and the height grows with the text: one line gives 22 +
// 20 + 22 + 30 + 22 = 116, the full 24 lines give 576.
constexpr int kWidth = 460;
constexpr int kMargin = 22;
constexpr int kLineHeight = 20;
constexpr double kFontSize = 14.0;
constexpr int kMostLines = 24;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 12;
constexpr const char* kFont = "DejaVu Sans";

struct Button {
    const char* label;
    int answer;
};

// The box's buttons, the default first.
std::vector<Button> buttonsOf(unsigned flags) {
    // The kind sits in the low four bits; the icon bits lie above it (48 is 0x30) and are masked
    // off. An unknown kind gets a single OK. The order matters beyond looks: show takes the front
    // button for Return and the back one for Escape.
    switch (flags & 0x0F) {
        case MB_OKCANCEL:
            return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
        case MB_YESNO:
            return {{"Yes", IDYES}, {"No", IDNO}};
        default:
            return {{"OK", IDOK}};
    }
}

// Measuring and painting both go through here. With different fonts in the two, lines that linesOf
// found narrow enough could run past the panel.
void selectFont(cairo_t* cr) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontSize);
}

// The advance rather than the inked width, so trailing spaces count.
double widthOf(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

// The text in lines no wider than the panel: broken at its own line ends, then between words; a word
// wider than the panel keeps a line of its own. Lines past the most shown end in an ellipsis.
std::vector<std::string> linesOf(cairo_t* cr, const std::string& text) {
    // 460 - 2 * 22 = 416 pixels.
    const double room = kWidth - 2 * kMargin;
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= lets an empty text still give one empty line, and a text ending in a line feed an
    // empty last one. Without a further line feed, end is clamped to the size, so start = end + 1
    // passes it and the loop ends.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        size_t at = 0;
        // Doubled spaces inside a line give empty words and so survive the joining; leading spaces
        // vanish because the line is still empty then.
        while (at <= paragraph.size()) {
            const size_t space = std::min(paragraph.find(' ', at), paragraph.size());
            const std::string word = paragraph.substr(at, space - at);
            const std::string longer = line.empty() ? word : line + " " + word;
            // The test for an empty line keeps an overlong first word from pushing a blank line
            // ahead of itself.
            if (!line.empty() && widthOf(cr, longer) > room) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            at = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    if (static_cast<int>(lines.size()) > kMostLines) {
        lines.resize(kMostLines);
        lines.back() += " \xE2\x80\xA6";
    }
    return lines;
}

struct Layout {
    std::vector<std::string> lines;
    std::vector<Button> buttons;
    int height = 0;
    int buttonsTop = 0;

    // The left edge of button i: the row of buttons stands at the right.
    int buttonLeft(size_t i) const {
        // With two buttons the first starts at 460 - 22 - 192 - 12 = 234 and the second at 342,
        // ending at 438, which leaves the right margin.
        const int count = static_cast<int>(buttons.size());
        return kWidth - kMargin - count * kButtonWidth - (count - 1) * kButtonGap +
               static_cast<int>(i) * (kButtonWidth + kButtonGap);
    }
    // The answer of the button at the point; -1 when none is there.
    int answerAt(int x, int y) const {
        // The ranges are half-open: with buttonsTop at 64, rows 64 to 93 hit and row 94 does not.
        // The gap between two buttons belongs to neither.
        if (y < buttonsTop || y >= buttonsTop + kButtonHeight) return -1;
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (x >= buttonLeft(i) && x < buttonLeft(i) + kButtonWidth) return buttons[i].answer;
        }
        return -1;
    }
};

Layout layOut(const MessageBoxParams& params) {
    // Measuring text needs a cairo context; nothing is painted on this one-pixel surface.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    selectFont(cr);
    Layout layout;
    layout.lines = linesOf(cr, params.text);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    layout.buttons = buttonsOf(params.flags);
    layout.buttonsTop = kMargin + static_cast<int>(layout.lines.size()) * kLineHeight + kMargin;
    layout.height = layout.buttonsTop + kButtonHeight + kMargin;
    return layout;
}

void setColour(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

MessageWindow::Picture drawLayout(const Layout& layout) {
    MessageWindow::Picture picture;
    picture.width = kWidth;
    picture.height = layout.height;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, layout.height);
    cairo_t* cr = cairo_create(surface);
    setColour(cr, 0xF0F0EC);
    cairo_paint(cr);
    selectFont(cr);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    setColour(cr, 0x202020);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        // cairo places text by its baseline, so the ascent is added to bring the top of the line
        // to its slot.
        cairo_move_to(cr, kMargin, kMargin + static_cast<double>(i) * kLineHeight + font.ascent);
        cairo_show_text(cr, layout.lines[i].c_str());
    }
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
        const double left = layout.buttonLeft(i);
        // A one-pixel stroke is centred on its path: the half-pixel shift makes it fill whole
        // pixels instead of blurring over two, and the size less one keeps the outline inside the
        // button.
        cairo_rectangle(cr, left + 0.5, layout.buttonsTop + 0.5, kButtonWidth - 1, kButtonHeight - 1);
        setColour(cr, i == 0 ? 0xDCE6F5 : 0xE4E4E0);
        // Keeps the path, which the stroke below still needs.
        cairo_fill_preserve(cr);
        setColour(cr, 0x707070);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        setColour(cr, 0x202020);
        const double labelWidth = widthOf(cr, layout.buttons[i].label);
        // Centres the label both ways. With an ascent of 13 and a descent of 3 the baseline is (30
        // + 13 - 3) / 2 = 20 below the button's top, so the text spans 7 to 23 around the middle
        // at 15.
        cairo_move_to(cr, left + (kButtonWidth - labelWidth) / 2,
                      layout.buttonsTop + (kButtonHeight + font.ascent - font.descent) / 2);
        cairo_show_text(cr, layout.buttons[i].label);
    }
    cairo_destroy(cr);
    // Finishes pending drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    picture.pixels.reserve(static_cast<size_t>(kWidth) * layout.height);
    for (int y = 0; y < layout.height; ++y) {
        // Rows are stride bytes apart, which may be more than width * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        // The top byte of an RGB24 pixel is unused; it is set to opaque because present reads the
        // pixels as ARGB.
        for (int x = 0; x < kWidth; ++x) picture.pixels.push_back(0xFF000000u | row[x]);
    }
    cairo_surface_destroy(surface);
    return picture;
}

// The source surface borrows the picture's pixels, so the picture must outlive the call. The
// target belongs to the window and is not freed here.
void present(SDL_Window* window, MessageWindow::Picture& picture) {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height,
                                                             32, picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (target && source) {
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(window);
    }
    SDL_FreeSurface(source);
}

}  // namespace

MessageWindow::Picture MessageWindow::draw(const MessageBoxParams& params) {
    return drawLayout(layOut(params));
}

int MessageWindow::show(const MessageBoxParams& params) {
    // Before the game's window, video is started for the box.
    const bool ownVideo = !SDL_WasInit(SDL_INIT_VIDEO);
    if (ownVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    const Layout layout = layOut(params);
    Picture picture = drawLayout(layout);
    SDL_Window* window = SDL_CreateWindow(params.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          picture.width, picture.height, SDL_WINDOW_SHOWN);
    int answer = -1;
    // Held back until the loop has ended: pushed at once, SDL_WaitEvent would hand the same events
    // out again and again.
    std::vector<SDL_Event> others;
    if (window) {
        const Uint32 id = SDL_GetWindowID(window);
        SDL_RaiseWindow(window);
        present(window, picture);
        bool open = true;
        SDL_Event e;
        while (open && SDL_WaitEvent(&e)) {
            // In this switch, continue means the event is dealt with or dropped, while break lets
            // it fall through to be kept for the other windows.
            switch (e.type) {
                case SDL_WINDOWEVENT:
                    if (e.window.windowID != id) break;
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED) present(window, picture);
                    continue;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.windowID != id) break;
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        // A release beside the buttons gives -1, and the box stays open.
                        answer = layout.answerAt(e.button.x, e.button.y);
                        open = answer < 0;
                    }
                    continue;
                case SDL_KEYDOWN:
                    if (e.key.windowID != id) break;
                    if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                        answer = layout.buttons.front().answer;
                        open = false;
                    } else if (e.key.keysym.sym == SDLK_ESCAPE) {
                        answer = layout.buttons.back().answer;
                        open = false;
                    }
                    continue;
                case SDL_QUIT:
                    // The box's own window was the last one: closed unanswered.
                    if (ownVideo) {
                        open = false;
                        continue;
                    }
                    break;
                default:
                    if (ownVideo) continue;
                    break;
            }
            // Neither the box's nor about it: the game's, for its own loop.
            if (!ownVideo) others.push_back(e);
        }
        SDL_DestroyWindow(window);
    }
    // Video started for the box stays up for the game's window or the program's end: quitting it would
    // unload the X libraries SDL opened for it while Xlib still holds what they allocated.
    for (SDL_Event& e : others) SDL_PushEvent(&e);
    return answer;
}
