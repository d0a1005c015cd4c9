#pragma once
// The one bitmap type: width x height pixels 0xAARRGGBB with straight alpha (bytes blue, green, red,
// alpha in memory), rows top-down, stride width * 4, decoded from a container item, a file or bytes.
//
// Source names: "+item" names an item of the data container, any other name a file path; either may be
// followed by "|" and the source name of a mask whose blue channel, complemented, becomes the alpha.
// After flush() the pixels come back on the next getImageBuffer() from the source name, unless loading
// failed once. A program may add source names of its own form (addSourceReader).
//
// An image guards itself with its own monitor: decoding, flushing and the mask operations take it, and
// the drawing surfaces hold it while they read or write the pixels. Code that keeps the pointer of
// getImageBuffer() while another thread may flush the image holds the monitor too (lang::Lock).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "corelib/lang/Arrays.h"
#include "corelib/lang/String.h"

typedef struct _cairo_surface cairo_surface_t;

namespace window {

class CDC;
class GraphicsI;

class Image : public lang::Object {
public:
    // No pixels, size 0.
    Image();
    // Decodes the source name; a failure only sets the load-failed flag.
    explicit Image(const lang::String& name);
    // With Decode::WhenUsed a PNG source gives only its size now, with its chunks proved intact, and
    // decodes when its pixels are first asked for; it counts as valid until that decode fails. A damaged
    // PNG fails at once. Other pictures decode at once.
    enum class Decode { Now, WhenUsed };
    Image(const lang::String& name, Decode when);
    // Decodes encoded bytes (GIF, PNG or JPEG); such an image has no source name, so it stays empty
    // after flush().
    Image(const unsigned char* bytes, size_t length);
    // A blank image; clearMode 1 makes every pixel 0 (transparent black), any other value leaves the
    // contents undefined. With shared the system object exists from the start. A side over
    // kMaxImageSide (16384) gets no pixels.
    Image(int width, int height, int clearMode, bool shared = false);
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A new drawing surface on this image without a FancyHelper, owned by the caller.
    virtual GraphicsI* getGraphics();
    // The row stride in bytes: width * 4.
    virtual int getImageBufferWidth() const;
    // The pixels, decoded again first when there are none; may still be null.
    virtual uint32_t* getImageBuffer();
    virtual const lang::String& getImageSource() const;
    // A new image with a copy of the pixels, owned by the caller; an image without pixels gives an empty
    // clone of the same size and source name.
    virtual Image* clone();

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // Ignored while the image has no pixels.
    void setHasAlpha(bool on);
    bool hasAlpha() const { return hasAlpha_; }
    // Pixels there, or a decode still to come.
    bool valid() const { return pixels_ != nullptr || decodePending_; }
    bool hasSystemObj() const { return surface_ != nullptr; }
    bool loadFailed() const { return loadFailed_; }

    // Frees the pixels, the system object and the write context; size, source name and the load-failed
    // flag stay.
    void flush();
    // Decodes the source name again, only when there are no pixels, there is a name and no load failed.
    void reload();
    // What reload would do, with pixels decoded elsewhere: takes decoded's pixels when this image has
    // none and decoded is of the same size; false (both unchanged) otherwise. Lets a slow decode run
    // on another image without holding what guards this one.
    bool adoptPixels(Image& decoded);
    // Sets the pixels of the rectangle, cut to the image, to 0.
    void clear(int x, int y, int width, int height);

    // Takes the alpha from mask and records the mask's source name after "|" in this image's own, so that
    // a reload rebuilds it; a mask without a source name changes only the pixels.
    void setAlpha(Image& mask);
    // Tiles the mask over the image from its top-left corner. A mask without pixels leaves the image as it
    // is.
    void setAlphaInternal(Image& mask);
    // One mask tile at x, y: alpha = 255 - the mask pixel's blue byte; sets the has-alpha flag.
    void setAlphaAt(Image& mask, int x, int y);

    // The cairo image surface over the pixels (made with blank pixels when there are none to decode).
    void makeSystemObj();
    // The write context over the pixels, made on first use and owned by the image; null for an image of
    // no area.
    CDC* getWriteDC();
    // The system object, or null; valid while the caller holds the image's monitor.
    cairo_surface_t* getSystemObj() const { return surface_; }

    // Fills bytes with the encoded image of a source name; false when there is none.
    using SourceReader = bool (*)(const lang::String& name, std::vector<unsigned char>& bytes);
    // Source names that begin with prefix are read by reader rather than as files, so that images
    // kept elsewhere decode again after a flush. A second reader for the same prefix replaces the first.
    static void addSourceReader(const char* prefix, SourceReader reader);

    bool typeof(const char* name) const override { return nameIs(name, "Image") || Object::typeof(name); }
    const char* classname() const override { return "Image"; }

private:
    void decodeSource();
    void createImage(const unsigned char* bytes, size_t length);
    void createImage(const lang::String& name);
    // The encoded bytes of a source name (no mask); false, with the load-failed flag, when there are none.
    bool readSource(const lang::String& name, std::vector<unsigned char>& encoded);
    // The size of a PNG source from its header, the decode left for later; false for anything else.
    bool readSize();
    bool allocate(bool cleared);
    void releaseSystemObj();

    cairo_surface_t* surface_ = nullptr;
    CDC* writeDC_ = nullptr;
    // Allocated with new unsigned char[]; the decoders hand over their buffers as they are.
    uint32_t* pixels_ = nullptr;
    int height_ = 0;
    int width_ = 0;
    bool hasAlpha_ = false;
    bool loadFailed_ = false;
    // Set by a size read for a decode that has not happened yet.
    std::atomic<bool> decodePending_{false};
    lang::String source_;
};

// The frames of a sprite and the image lists of data records. It holds no references of its own.
class ImageArray : public lang::TArray<Image> {
public:
    ImageArray() = default;
    explicit ImageArray(int n) : TArray(n) {}

    bool typeof(const char* name) const override {
        return nameIs(name, "ImageArray") || ObjectArray::typeof(name);
    }
    const char* classname() const override { return "ImageArray"; }
};

}  // namespace window
