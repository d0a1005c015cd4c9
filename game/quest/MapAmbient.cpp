// Each area's small life: bubbles rising in area 3, cloud shadows over areas 4 and 9, snow in area 5,
// clouds over area 6, burning fuses and tremors in area 7, glinting crystals in area 8; and the map
// shake of the tremors and the scripted explosions.

#include <cstdint>
#include <cstdlib>

#include "engine/MagnifySprite.h"
#include "engine/RandomSource.h"
#include "engine/User.h"
#include "game/quest/Map.h"
#include "game/quest/QuestCanvas.h"
#include "game/quest/RainSprite.h"

namespace {

// A top left corner in map coordinates, passed straight to setPosition. Values may be negative:
// the crystals at {-2, 557} and {56, -6} begin just outside the picture.
struct Place {
    int x;
    int y;
};

const Place kFusePlaces[Map::kFuses] = {{104, 159}, {95, 332}, {647, 347}, {694, 48}, {582, 806}};

const Place kBlingPlaces[Map::kBlings] = {
    {44, 847},  {99, 805},  {133, 850}, {60, 866},  {110, 875}, {754, 808}, {715, 839}, {770, 867},
    {10, 488},  {67, 537},  {-2, 557},  {14, 600},  {70, 538},  {769, 133}, {490, 567}, {530, 542},
    {553, 577}, {498, 591}, {668, 364}, {688, 394}, {607, 170}, {613, 202}, {645, 251}, {560, 227},
    {122, 225}, {170, 263}, {183, 221}, {233, 245}, {270, 248}, {258, 209}, {13, 17},   {56, -6}};

lang::Ref<window::Image> picture(const lang::String& item) {
    return lang::Ref<window::Image>::adopt(new window::Image(item));
}

// Draws from 0 to n inclusive from the map's generator, or from a test's source.
int draw(util::Random& generator, int n) {
    return sprite::effectInt(generator, n);
}

}  // namespace

// Takes the sprites of every area off the map, whichever area they were made for. Each child is
// removed before its reference is reset, because removeChild needs the pointer that the reset
// clears.
void Map::removeAmbient() {
    for (lang::Ref<sprite::AnimateSprite>& cloud : clouds_) {
        removeChild(cloud.get());
        cloud.reset();
    }
    for (lang::Ref<MagnifySprite>& bubble : bubbles_) {
        removeChild(bubble.get());
        bubble.reset();
    }
    for (lang::Ref<sprite::AnimateSprite>& fuse : fuses_) {
        removeChild(fuse.get());
        fuse.reset();
    }
    for (lang::Ref<sprite::AnimateSprite>& bling : blings_) {
        removeChild(bling.get());
        bling.reset();
    }
    removeChild(snow_.get());
    snow_.reset();
}

// Gives the cloud one of two shadow pictures: the draw yields 0 or 1, so the item name ends in 1
// or 2.
void Map::cloudPicture(sprite::AnimateSprite* cloud) {
    const lang::Ref<window::Image> shadow =
        picture(lang::String("+iambientcloudshadow") + (draw(random, 1) + 1));
    cloud->setImage(shadow.get(), 1, 1);
}

// Builds the sprites of the current area after removing the old ones, so a repeated call does not
// leave a second set among the children. Areas without a case end up with no ambient sprites.
void Map::CreateAmbient() {
    removeAmbient();
    switch (areaNumber_) {
        case 3: {
            const lang::Ref<window::Image> bubble = picture("+iambientbubble");
            // All fifty bubbles share one picture and start hidden. Being hidden is what marks a
            // bubble as free for CreateBubbleCluster.
            for (lang::Ref<MagnifySprite>& b : bubbles_) {
                b = lang::Ref<MagnifySprite>::adopt(new MagnifySprite);
                b->setImage(bubble.get(), 1, 1);
                addChild(b.get());
                b->show(false);
            }
            // With 1 here, the first CheckForAmbient call already releases a cluster.
            ambientCountdown_ = 1;
            break;
        }
        case 4:
        case 6:
        case 9: {
            lang::Ref<window::Image> cloudPictureOfSix;
            // Area 6 uses one solid cloud picture for both clouds, while areas 4 and 9 draw a
            // shadow picture for each cloud separately.
            if (areaNumber_ == 6) cloudPictureOfSix = picture("+iambientcloud");
            for (lang::Ref<sprite::AnimateSprite>& cloud : clouds_) {
                cloud = lang::Ref<sprite::AnimateSprite>::adopt(new sprite::AnimateSprite);
                if (cloudPictureOfSix) {
                    cloud->setImage(cloudPictureOfSix.get(), 1, 1);
                } else {
                    cloudPicture(cloud.get());
                }
                // Parks the cloud beyond the right edge. StartCloudAnim skips clouds whose x is
                // below the map's width, so a cloud left at 0 would not be started.
                cloud->setPosition(getWidth() + 1, 0);
                if (cloudPictureOfSix) {
                    // Solid clouds drift just above the picture, behind the nodes and the shop.
                    add(cloud.get(), background_.get());
                } else {
                    addChild(cloud.get());
                }
            }
            StartCloudAnim(true);
            break;
        }
        case 5: {
            // Snow is left out only when there is a user whose specialFX option is 0. Without a
            // user, or with the option unset, it falls.
            if (user_ && user_->getIntOption(lang::String("specialFX"), 1) == 0) break;
            snow_ = lang::Ref<RainSprite>::adopt(new RainSprite);
            snow_->setMasterImage(lang::String("+iambientsnow"), true);
            addChild(snow_.get());
            snow_->show(true);
            break;
        }
        case 7: {
            const lang::Ref<window::Image> fuse = picture("+iambientbombfuse");
            for (int k = 0; k < kFuses; ++k) {
                fuses_[k] =
                    lang::Ref<sprite::AnimateSprite>::adopt(new sprite::AnimateSprite(fuse.get(), 8, 1));
                sprite::AnimateSprite& f = *fuses_[k];
                f.setColorBalance(110, 128, 128, 128);
                // Each fuse starts on a different frame, 0 to 4 of the eight, so the five do not
                // burn in step.
                f.setFrame(k);
                f.setLoopRange(0, 7);
                f.setFrameStep(1, true);
                addChild(&f);
                f.show(true);
                f.setPosition(kFusePlaces[k].x, kFusePlaces[k].y);
            }
            break;
        }
        case 8: {
            const lang::Ref<window::Image> bling = picture("+iambientcrystalbling");
            for (int k = 0; k < kBlings; ++k) {
                blings_[k] =
                    lang::Ref<sprite::AnimateSprite>::adopt(new sprite::AnimateSprite(bling.get(), 12, 1));
                addChild(blings_[k].get());
                blings_[k]->setPosition(kBlingPlaces[k].x, kBlingPlaces[k].y);
            }
            // Dark crystals are the hidden ones; ShowCrystalBling picks among them.
            for (lang::Ref<sprite::AnimateSprite>& b : blings_) b->show(false);
            ambientCountdown_ = 5;
            break;
        }
        default:
            break;
    }
}

// Sends each cloud waiting at or beyond the right edge on a new drift from left to right. A cloud
// still under way is skipped, so the end of one drift does not disturb the other cloud.
void Map::StartCloudAnim(bool first) {
    const int w = getWidth();
    const int h = getHeight();
    for (int k = 0; k < kClouds; ++k) {
        sprite::AnimateSprite* cloud = clouds_[k].get();
        if (!cloud || cloud->getX() < w) continue;
        // Each cloud keeps to its own half of the height. On a map 600 high, the first gets a y
        // from -50 to 130 and the second from 250 to 430.
        const int y = draw(random, h / 2 - 120) - 50 + (h / 2) * k;
        const int s = draw(random, 1);
        // On the first start, cloud 0 begins at 0 to 300, already in sight. Otherwise a cloud
        // begins hidden, its own width left of the picture.
        const int startX = (k == 0 && first) ? draw(random, 300) : -cloud->getWidth();
        cloud->show(true);
        cloud->setPosition(startX, y);
        // The target w + 1 makes the cloud eligible for the next start. The frame count sets the
        // speed at about one or two pixels a frame: for w = 800 and startX = -200, it is 1001 when
        // s is 0 and 500 when s is 1.
        cloud->setDestination(w + 1, y, ((w - startX) + 1) / (s + 1));
        if (k == 1 || !first) cloud->setAnimationDelay(draw(random, 300));
        quest::notifyAtEnd(cloud, this, "startcloudanimagain");
    }
}

// Counts down by one on each call and acts at zero, so the intervals are measured in calls, not in
// time.
void Map::CheckForAmbient() {
    switch (areaNumber_) {
        case 3:
            if (--ambientCountdown_ <= 0) {
                ambientCountdown_ = static_cast<int>(sprite::effectFraction() * 200.0) + 120;
                CreateBubbleCluster();
            }
            break;
        case 7:
            if (--ambientCountdown_ <= 0) {
                // The next tremor follows after roughly 120 to 320 calls; a fraction of 0.5 gives
                // 220.
                ambientCountdown_ = static_cast<int>(sprite::effectFraction() * 200.0) + 120;
                StartMapShake();
                quest::playSound(kExplosionSound);
            }
            break;
        case 8:
            if (--ambientCountdown_ <= 0) ShowCrystalBling();
            break;
        default:
            break;
    }
}

// Releases three to five hidden bubbles as one rising column. They are counted before any is
// placed, so a cluster is released whole or, when too few are free, put off for 20 calls.
void Map::CreateBubbleCluster() {
    const int n = draw(random, 2) + 3;
    const int x = draw(random, 780);
    int y = draw(random, 370) + 200;
    int hidden = 0;
    for (const lang::Ref<MagnifySprite>& b : bubbles_)
        if (b && !b->visible()) ++hidden;
    if (hidden < n) {
        ambientCountdown_ = 20;
        return;
    }
    const int s = draw(random, 1) + 2;
    // Every bubble climbs 650 pixels, in 325 frames when s is 2 or 216 when s is 3. The lowest
    // starting y is 570, so each ends above the picture's top edge.
    const int frames = 650 / s;
    int placed = 0;
    for (const lang::Ref<MagnifySprite>& b : bubbles_) {
        if (placed == n) break;
        if (!b || b->visible()) continue;
        // The sideways spread grows up the column. The first bubble sits exactly at x, and the
        // fifth, with d = 28, lies between x - 28 and x + 28.
        const int d = 7 * placed;
        const int jitter = draw(random, d);
        b->setPosition(x + jitter - draw(random, d), y);
        b->setDestination(b->getX(), y - 650, frames);
        const int r = draw(random, 10);
        b->setParameters(r + 5, r + 75, frames, true, 128, 128, false, 0.0);
        b->show(true);
        quest::notifyAtEnd(b.get(), this, "showfalse");
        // The next bubble starts 7 to 19 pixels higher than this one.
        y = y - draw(random, 12) - 7;
        ++placed;
    }
    ambientCountdown_ = draw(random, 30) + 20;
}

// Lights one dark crystal for a single run of its twelve frames. The countdown is set first, so
// when all are lit the next attempt still comes seven calls later.
void Map::ShowCrystalBling() {
    ambientCountdown_ = 7;
    int hidden = -1;
    for (int k = 0; k < kBlings; ++k)
        if (blings_[k] && !blings_[k]->visible()) hidden = k;
    if (hidden < 0) return;
    // A few random draws; when they keep finding lit crystals, a dark one found by scanning.
    int pick = -1;
    for (int tries = 0; tries < 4 * kBlings && pick < 0; ++tries) {
        const int k = draw(random, kBlings - 1);
        if (blings_[k] && !blings_[k]->visible()) pick = k;
    }
    if (pick < 0) pick = hidden;
    sprite::AnimateSprite& bling = *blings_[pick];
    bling.setFrame(0);
    bling.setLoopRange(0, 11);
    bling.setFrameStep(1, false);
    bling.show(true);
    quest::notifyAtEnd(&bling, this, "showfalse");
}

// A shake already running starts over with the full count. The rest position is not taken here, so
// restX_ and restY_ must already hold the place to return to.
void Map::StartMapShake() {
    shaking_ = true;
    shakeCountdown_ = kShakeFrames;
}

void Map::UpdateMapShake() {
    if (--shakeCountdown_ <= 0) {
        // The last call puts the map exactly back at rest. Without it, an offset of 2 pixels could
        // remain on either axis.
        setPosition(restX_, restY_);
        shaking_ = false;
        shakeCountdown_ = 0;
        return;
    }
    // The product wraps as 32-bit two's complement; the remainder keeps its sign.
    const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(std::rand()) * 12345u);
    // The remainder can be 0, 1 or -1. A rand() value of 3 gives 37035 and so 1, while 200001
    // wraps to a negative odd product and gives -1, which matches neither branch and leaves the
    // map where it is for that call.
    const int axis = product % 2;
    if (axis == 0) {
        // The new offset is measured from the rest position, not from the current one, so the map
        // swings between 2 pixels either side and cannot drift away.
        setPosition(getX(), getY() < restY_ ? restY_ + 2 : restY_ - 2);
    } else if (axis == 1) {
        setPosition(getX() < restX_ ? restX_ + 2 : restX_ - 2, getY());
    }
}
