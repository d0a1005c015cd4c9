#pragma once
// Scaled and turned copies of a 32-bit image, in software and 16.16 fixed point: exact quarter turns,
// turns by any angle with an optional scale, and resizing, each by nearest pixel ("quick") or by
// area-weighted averages ("smooth").
//
// Each operation makes a new destination image, which the scaler owns until its next operation or its
// end; a caller that keeps the picture adds its own reference. The smooth weights are part of the look:
// a footprint is averaged over at most its first two source rows, and the rounding of partial cells is
// the one the game's pictures were made with.

#include "corelib/lang/Object.h"
#include "corelib/platform/ImageDecoders.h"
#include "corelib/util/RectangleNM.h"
#include "corelib/util/Vector.h"
#include "toolkit/Image.h"

class BitmapScaler : public lang::Object {
public:
    enum Mode { kQuick = 0, kSmooth = 1 };
    // A destination larger than this on a side, or in pixels, is refused (the operation returns null):
    // an image that large would get no pixels.
    static constexpr int kMaxSide = kMaxImageSide;
    static constexpr int64_t kMaxPixels = int64_t{1} << 24;

    // Holds source (which may be null: every operation then returns null).
    explicit BitmapScaler(window::Image* source);
    ~BitmapScaler() override;
    BitmapScaler(const BitmapScaler&) = delete;
    BitmapScaler& operator=(const BitmapScaler&) = delete;

    // Lets go of the old source and holds the new one.
    void changeSourceImage(window::Image* source);

    // A new w x h image, cleared, system-backed, with the has-alpha flag; owned by the caller.
    window::Image* getImage(int w, int h);

    // The source rectangle (the whole source when rect is null; always cut to the source) resized to
    // w x h. Modes other than quick and smooth leave the destination cleared. Null, and nothing changed,
    // when the source has no pixels or w x h is empty or too large.
    window::Image* scale(int w, int h, util::RectangleNM* rect, int mode);
    // scale, with the destination and the recorded sizes replaced under the scaler's monitor; the
    // resampling runs after it is released.
    window::Image* scaleSafe(int w, int h, util::RectangleNM* rect, int mode);
    // The source rectangle turned by angle radians about its centre (positive turns clockwise on the
    // screen) and scaled by scale. At scale 1.0 an angle that rounds to a multiple of 90 degrees is an
    // exact copy of the whole source. Null, and nothing changed, when the source has no pixels, the
    // angle is not finite, the scale is not within (1 / 32767, 32767) or the destination is too large.
    window::Image* rotate(double angle, util::RectangleNM* rect, int mode, double scale);
    // rotate at scale 1.0, the whole call under the scaler's monitor.
    window::Image* rotateSafe(double angle, util::RectangleNM* rect, int mode);

    // The picture of the last operation, or null.
    window::Image* getDestination() const { return destination_; }
    const util::RectangleNM& getSourceRect() const { return sourceRect_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "BitmapScaler") || Object::typeof(name);
    }
    const char* classname() const override { return "BitmapScaler"; }

    // A snapshot of what one resampling reads (its workers live with the scaler's source).
    struct Job;

private:
    // Under the source's monitor: the pixels and size of the source now; false without pixels.
    bool readSource();
    // The rectangle cut to the source.
    util::RectangleNM boundedRect(const util::RectangleNM* rect) const;
    // Makes the w x h destination and records it; false when the size is refused.
    bool replaceDestination(int64_t w, int64_t h);
    Job makeJob() const;
    // The sampling transform and destination of a general turn; false when refused.
    bool prepareTurn(double angle, double scale);

    uint32_t* sourcePixels_ = nullptr;
    window::Image* source_ = nullptr;
    util::Dimension sourceSize_;
    int rowPadding_ = 0;
    window::Image* destination_ = nullptr;
    util::Dimension destinationSize_;
    util::RectangleNM sourceRect_;
    int m00_ = 0;
    int m01_ = 0;
    int m10_ = 0;
    int m11_ = 0;
};
