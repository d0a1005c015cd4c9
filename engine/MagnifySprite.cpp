/*
 * Keeps the unzoomed picture in source_ and resamples it for each new zoom step, so losses never
 * build up from one frame to the next. setParameters fixes the step sizes and restarts counter_;
 * nextFrame advances the counter, has scaler_ make the picture and hands it to the base to show.
 * The base works with corners and this class with centres, so a centre must be read before width_
 * or height_ changes and written back afterwards. Giving the sprite a new source drops the scaler,
 * and nextFrame builds another when it needs one.
 */
#include "engine/MagnifySprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/FixedPoint.h"
#include "toolkit/Graphics.h"

QW_DEFINE_CLASS(MagnifySprite)

namespace {

// A size from a zoom: the source side times scale, truncated, kept where sums of positions stay in int.
int zoomedSide(int side, double scale) {
    return std::clamp(sprite::truncToInt(side * scale), -sprite::Sprite::kCoordinateLimit,
                      sprite::Sprite::kCoordinateLimit);
}

bool odd(int n) {
    // Compares with 0 because a negative odd number leaves -1, not 1.
    return n % 2 != 0;
}

// A record may zoom its picture to at most this many pixels on a side, the canvas's width: a larger
// picture shows nothing more, and resampling it would hold up the frame.
constexpr int kMaxRecordSide = 800;

// The record's zoom percentage, cut so that its picture stays within kMaxRecordSide on each side. A
// turned picture's sides are at most its diagonal and a pixel of rounding each way.
int recordZoom(int percent, window::Image* picture, bool turned) {
    if (!picture) return percent;
    const double width = picture->getWidth();
    const double height = picture->getHeight();
    // For a turned 100 by 100 picture the side is 141.4 + 2 = 143.4, so the zoom is cut to 80000 /
    // 143.4, rounded down to 557 percent. Unturned it could reach 800.
    const double side = turned ? std::hypot(width, height) + 2.0 : std::max(width, height);
    if (side < 1.0) return percent;
    return static_cast<int>(
        std::min(static_cast<double>(percent), std::floor(kMaxRecordSide * 100.0 / side)));
}

}  // namespace

MagnifySprite::MagnifySprite() = default;

MagnifySprite::MagnifySprite(sprite::Sprite* other) {
    if (!other) return;
    // The rectangle is copied before the step, so the snapshot's size and offset both come from
    // the same unstepped bounds.
    const util::RectangleNM bounds(other->getBounding());
    util::RectangleNM scratch;
    util::Region scratchRegion;
    other->nextFrame(0, scratch, scratchRegion);
    if (bounds.width < 1 || bounds.height < 1 || bounds.width > BitmapScaler::kMaxSide ||
        bounds.height > BitmapScaler::kMaxSide) {
        // Leaves the sprite without a source, although other has been stepped by then.
        return;
    }
    lang::Ref<window::Image> snapshot =
        lang::Ref<window::Image>::adopt(new window::Image(bounds.width, bounds.height, 1));
    lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(snapshot->getGraphics());
    // Moves the top-left corner of the bounds to pixel 0, 0 of the snapshot: bounds at 300, 200
    // need an offset of -300, -200.
    g->setOffset(-bounds.x, -bounds.y);
    other->drawSprite(*g);
    g->dispose();
    setImage(snapshot.get(), 1, 1);
}

MagnifySprite::~MagnifySprite() {
    lang::releaseAndClear(scaler_);
    lang::releaseAndClear(source_);
}

// The source must be set before setParameters, which computes the size from it. The centre is
// applied last, because setPosition subtracts half the current size and the steps before it can
// still change that size.
bool MagnifySprite::init(window::ImageArray& images, lang::IntArray& ints) {
    if (ints.length < 6) return false;
    const int cx = recordCoordinate(ints, 0, 0);
    const int cy = recordCoordinate(ints, 1, 0);
    const bool turn = ints.length > 6 && ints[6] != 0;
    const int zoom = recordZoom(ints[4], images.at(0), turn);
    setImage(images.at(0));
    setParameters(zoom, zoom, 1, true, ints[5], ints[5], false, 0.0);
    const bool result = AnimateSprite::init(images, ints);
    if (turn && image_) {
        // The record's turn is in radians times 360, not in degrees.
        lang::Ref<BitmapScaler> turner = lang::Ref<BitmapScaler>::adopt(new BitmapScaler(image_));
        // A stored 565 gives 565 / 360 = 1.569 radians, close to a quarter turn. The result
        // becomes the new source at scale 1, and the record's zoom is applied to it by nextFrame.
        window::Image* turned = turner->rotate(ints[6] / 360.0, nullptr, BitmapScaler::kSmooth, 1.0);
        if (turned) setImage(turned, 1, 1);
    }
    setPosition(cx, cy);
    return result;
}

void MagnifySprite::setParameters(int startPercent, int endPercent, int frames, bool fade, int startAlpha,
                                  int endAlpha, bool turning, double turns) {
    if (frames < 1) frames = 1;
    startPercent_ = startPercent;
    endPercent_ = endPercent;
    frames_ = frames;
    startAlpha_ = startAlpha;
    endAlpha_ = endAlpha;
    rotating_ = turning;
    turns_ = turns;
    if (turning) angleStep_ = turns * 2.0 * std::numbers::pi / frames;
    // From 50 to 200 percent in 30 frames the step is 5. nextFrame counts before it computes, so
    // the first zoomed picture is at 55 percent and the thirtieth at 200.
    percentStep_ = (static_cast<double>(endPercent) - startPercent) / frames;
    counter_ = 0;
    if (fade) {
        if (image_) image_->setHasAlpha(true);
        setColorBalance(startAlpha, 128, 128, 128);
        setAlphaDestination(endAlpha, frames);
    }
    // Called while the old size still stands, so that the area covered until now is included. The
    // centres below are also read before the resize, since the getters add half of the current
    // sides.
    addToBounding();
    const int cx = getX();
    const int cy = getY();
    const int destinationCx = getDestinationX();
    const int destinationCy = getDestinationY();
    // Keeping the parity of each side keeps the centre on the same pixel.
    int width = zoomedSide(sourceWidth_, startPercent / 100.0);
    int height = zoomedSide(sourceHeight_, startPercent / 100.0);
    // Going from a side of 101 to 150 gives 151 instead: both have a middle pixel, and the halves
    // 50 and 75 put it in the same place.
    if (odd(width) != odd(width_)) ++width;
    if (odd(height) != odd(height_)) ++height;
    width_ = width;
    height_ = height;
    recentre(cx, cy, destinationCx, destinationCy);
}

void MagnifySprite::recentre(int cx, int cy, int destinationCx, int destinationCy) {
    setPosition(cx, cy);
    // The corner destination depends on the size too, so a move under way is aimed again with the
    // steps it has left. Without steps there is no destination to restore.
    if (getSteps() > 0) setDestination(destinationCx, destinationCy, getSteps());
}

// Reads the centres, makes the picture for this step, takes over its real size and recentres
// before the base's step. A finished zoom goes straight to the base as long as its picture is
// valid.
bool MagnifySprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (!visible_ || !source_) {
        lang::releaseAndClear(scaler_);
        return AnimateSprite::nextFrame(frame, changed, region);
    }
    // Without parameters there is no zoom: the source is shown as it is.
    const bool settled = frames_ == 0 || (counter_ == frames_ && image_ && image_->valid());
    if (settled) return AnimateSprite::nextFrame(frame, changed, region);
    if (!source_->valid()) {
        // The scaler was made from the source before the reload, so it is dropped and built anew
        // below.
        lang::releaseAndClear(scaler_);
        source_->reload();
    }
    if (!scaler_) scaler_ = new BitmapScaler(source_);
    // Held at frames, so that a picture redrawn after an unload shows the zoom's end.
    counter_ = std::min(counter_ + 1, frames_);
    // The progress is cut to whole percents: from 100 to 110 in 40 frames the step is 0.25, so
    // frames 4 to 7 all show 101 and only the first of them resamples. The last frame takes
    // endPercent_ itself, free of rounding.
    const double percent =
        counter_ < frames_ ? sprite::truncToInt(counter_ * percentStep_) + static_cast<double>(startPercent_)
                           : endPercent_;
    const double scale = percent / 100.0;
    const int cx = getX();
    const int cy = getY();
    const int destinationCx = getDestinationX();
    const int destinationCy = getDestinationY();
    if (scale != lastScale_) addToBounding();
    const int width = zoomedSide(sourceWidth_, scale);
    const int height = zoomedSide(sourceHeight_, scale);
    // A zoom towards nothing ends here: 40 pixels at 2 percent are 0.8, cut to 0, and the sprite
    // hides instead of asking for an empty picture.
    if (width <= 0 || height <= 0) {
        show(false);
        return AnimateSprite::nextFrame(frame, changed, region);
    }
    window::Image* picture = nullptr;
    if (rotating_) {
        // The angle is counted from the start and applied to the source, so neither rounding nor
        // blur adds up over the turn.
        picture = scaler_->rotate(counter_ * angleStep_, nullptr, BitmapScaler::kSmooth, scale);
    } else if (scale != lastScale_ || !image_ || !image_->valid()) {
        picture = scaler_->scale(width, height, nullptr, BitmapScaler::kSmooth);
    }
    if (picture) {
        width_ = picture->getWidth();
        height_ = picture->getHeight();
        recentre(cx, cy, destinationCx, destinationCy);
        // Calls the base's version on purpose: this class's setImage would make the zoomed picture
        // the new source and release the scaler that made it.
        AnimateSprite::setImage(picture, 1, 1);
        addToBounding();
        lastScale_ = scale;
    }
    return AnimateSprite::nextFrame(frame, changed, region);
}

void MagnifySprite::setPosition(int x, int y) {
    AnimateSprite::setPosition(x - width_ / 2, y - height_ / 2);
}

void MagnifySprite::forcePosition(int x, int y) {
    AnimateSprite::forcePosition(x - width_ / 2, y - height_ / 2);
}

// Adds the same truncated half that setPosition takes away, so a centre comes back exactly: with
// width 101, 200 is stored as 150 and read as 200.
int MagnifySprite::getX() {
    return x_ + width_ / 2;
}

int MagnifySprite::getY() {
    return y_ + height_ / 2;
}

void MagnifySprite::setDestination(int x, int y, int steps) {
    AnimateSprite::setDestination(x - width_ / 2, y - height_ / 2, steps);
}

int MagnifySprite::getDestinationX() {
    return destinationX_ + width_ / 2;
}

int MagnifySprite::getDestinationY() {
    return destinationY_ + height_ / 2;
}

void MagnifySprite::setImage(window::Image* image) {
    setImage(image, 1, 1);
}

void MagnifySprite::setImage(window::Image* image, int, int) {
    if (!image) return;
    // The scaler still works from the old source, so both are replaced together. The new picture
    // shows unzoomed until nextFrame resamples it.
    lang::assignRef(source_, image);
    lang::releaseAndClear(scaler_);
    sourceWidth_ = image->getWidth();
    sourceHeight_ = image->getHeight();
    AnimateSprite::setImage(image, 1, 1);
}

void MagnifySprite::unloadImage() {
    AnimateSprite::unloadImage();
    if (source_) source_->flush();
}

void MagnifySprite::reloadImage() {
    if (source_) {
        // The source comes back first, because the scaler is then given it afresh.
        source_->reload();
        if (scaler_) scaler_->changeSourceImage(source_);
    }
    AnimateSprite::reloadImage();
}

bool MagnifySprite::Animating() {
    return AnimateSprite::Animating() || counter_ < frames_;
}
