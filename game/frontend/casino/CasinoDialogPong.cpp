// Bomb pong: a bomb flies under gravity inside three walls and the player keeps it up with a paddle
// that follows the pointer along the bottom.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/ParticleSprite.h"
#include "game/frontend/casino/CasinoDialog.h"
#include "toolkit/Image.h"

namespace {

constexpr int kLeftWall = 65;
constexpr int kRightWall = 736;
constexpr int kCeiling = 89;
constexpr int kPaddleBottom = 507;
constexpr int kLostBelow = 510;
constexpr int kPaddleFrame = 25;
constexpr int kFlightFrame = 9;
constexpr double kSlowest = 2;
constexpr double kFastest = 30;
// The bounce off the paddle's far edges keeps this share of the speed across, so that the bomb
// always leaves upwards.
constexpr double kFlattestBounce = 0.95;

// Straight-alpha "over" of one pixel.
uint32_t over(uint32_t src, uint32_t dst) {
    // Example: source alpha 128 and value 200 over an opaque 100 gives alpha 128 + 127 = 255 and a
    // value of (25600 + 12700) / 255 = 150.
    const uint32_t sa = src >> 24;
    const uint32_t da = dst >> 24;
    const uint32_t outA = sa + da * (255 - sa) / 255;
    // Two clear pixels give clear, which also avoids dividing by zero below.
    if (outA == 0) return 0;
    uint32_t out = outA << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = (src >> shift) & 0xFF;
        const uint32_t dc = (dst >> shift) & 0xFF;
        out |= ((sc * sa + dc * da * (255 - sa) / 255) / outA) << shift;
    }
    return out;
}

// A picture of three of the frame's cells side by side, each overlapping the last by 2 pixels.
window::Image* paddlePicture(window::Image& sheet, int frame, int w, int h) {
    // The caller takes over this reference. For cells 40 wide the picture is 120 wide with copies
    // at 0, 38 and 76, so its last 4 columns are left unpainted.
    auto* picture = new window::Image(3 * w, h, 1);
    picture->setHasAlpha(true);
    lang::Lock sheetLock(sheet, true);
    lang::Lock pictureLock(*picture, true);
    const uint32_t* from = sheet.getImageBuffer();
    uint32_t* to = picture->getImageBuffer();
    // The two lower bounds keep the divisions valid for a zero cell width or a sheet narrower than
    // one cell.
    const int columns = std::max(sheet.getWidth() / std::max(w, 1), 1);
    const int64_t fx = int64_t{frame % columns} * w;
    const int64_t fy = int64_t{frame / columns} * h;
    // A cell that would reach outside the sheet is not read, and the picture is returned
    // unpainted.
    if (!from || !to || fx + w > sheet.getWidth() || fy + h > sheet.getHeight()) return picture;
    for (const int left : {0, w - 2, 2 * w - 4}) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Blending rather than copying matters in the 2 shared columns, where a clear edge
                // of one cell would otherwise erase its neighbour.
                uint32_t& pixel = to[static_cast<size_t>(y) * (3 * w) + static_cast<size_t>(left + x)];
                pixel =
                    over(from[static_cast<size_t>(fy + y) * sheet.getWidth() + static_cast<size_t>(fx + x)],
                         pixel);
            }
    }
    return picture;
}

}  // namespace

void CasinoDialog::buildPong() {
    sprite::AnimateSprite* bomb = animated("PongBomb");
    if (!bomb || !bomb->getImage()) return;
    pong_.bomb = bomb;
    bomb->setFrame(kPaddleFrame);
    bomb->setPosition(-200, -200);
    bomb->show(true);
    // The paddle is built only once. It is also the pointer the other methods test, and since the
    // bomb is stored before it, a paddle implies a bomb.
    if (pong_.paddle) return;
    lang::Ref<window::Image> picture = lang::Ref<window::Image>::adopt(
        paddlePicture(*bomb->getImage(), kPaddleFrame, bomb->getWidth(), bomb->getHeight()));
    auto* paddle = new sprite::AnimateSprite(picture.get(), 1, 1);
    paddle->setPosition(-500, -500);
    add(paddle, bomb);
    paddle->release();
    pong_.paddle = paddle;
}

void CasinoDialog::setPongPrompt() {
    showText("generictext", lang::String::getResourceString("CASINO_BOMB_PROMPT") + pong_.hitsLeft, 0);
}

void CasinoDialog::setUpPong(bool first) {
    sprite::AnimateSprite* bomb = pong_.bomb;
    sprite::AnimateSprite* paddle = pong_.paddle;
    if (!paddle) return;
    if (first) showChild("clickplaytostart", true);
    const int w = wins();
    pong_.hitsSinceSpeedUp = 0;
    pong_.hitsLeft = w + 5;
    if (sprite::Sprite* prompt = child("generictext")) prompt->setPosition(135, 535);
    setPongPrompt();
    // The division is of whole numbers: 0 and 1 wins both give 3, 18 wins give 12, and it stays
    // there. The value is used on both axes, so the real speed is about 1.4 times as high.
    const double speed = w + 6 < 25 ? (w + 6) / 2 : 12;
    bomb->setFrame(kFlightFrame);
    // The exact position is kept in the game's state, because the sprite is placed on whole pixels
    // and would lose the fractions added by gravity.
    pong_.x = 200;
    pong_.y = 150;
    bomb->setPosition(200, 150);
    pong_.vx = speed;
    pong_.vy = speed;
    pong_.gravity = 0.3;
    pong_.paddleX = 400 - paddle->getWidth() / 2;
    paddle->setPosition(pong_.paddleX, kPaddleBottom - paddle->getHeight());
    fadeInFromClear(bomb, 10);
    fadeInFromClear(paddle, 10);
}

// Only stores the wish, and nextFramePong moves the sprite. With a paddle 100 wide, pointer 80
// gives 65 and pointer 730 gives 636.
void CasinoDialog::pongPaddleTo(int pointerX) {
    if (!pong_.paddle) return;
    const int width = pong_.paddle->getWidth();
    int x = pointerX - width / 2;
    if (x < kLeftWall) x = kLeftWall;
    if (x + width > kRightWall) x = kRightWall - width;
    pong_.paddleX = x;
}

void CasinoDialog::nextFramePong(int) {
    sprite::AnimateSprite* bomb = pong_.bomb;
    sprite::AnimateSprite* paddle = pong_.paddle;
    if (!paddle) return;
    // The paddle goes where the pointer last wanted it.
    paddle->setPosition(pong_.paddleX, kPaddleBottom - paddle->getHeight());
    const int bw = bomb->getWidth(), bh = bomb->getHeight();
    const int px = paddle->getX(), py = paddle->getY(), pw = paddle->getWidth();

    pong_.x += pong_.vx;
    pong_.y += pong_.vy;
    pong_.vy += pong_.gravity;
    const int right = static_cast<int>(pong_.x) + bw;
    const int bottom = static_cast<int>(pong_.y) + bh;
    // Testing the direction as well keeps a bomb already on its way back from being turned round
    // again. The same holds for the other walls and the paddle.
    if (right > kRightWall && pong_.vx > 0) {
        pong_.x = kRightWall - bw;
        pong_.vx = -pong_.vx;
        playSound(1);
    }
    if (pong_.x < kLeftWall && pong_.vx < 0) {
        pong_.x = kLeftWall;
        pong_.vx = -pong_.vx;
        playSound(1);
    }
    if (pong_.y < kCeiling && pong_.vy < 0) {
        pong_.y = kCeiling;
        pong_.vy = -pong_.vy;
        playSound(1);
    }
    // The sprite's x is where the bomb was drawn last frame.
    const int drawnX = bomb->getX();
    // The paddle picture is three bombs wide, so the bomb cannot span it and testing its two side
    // edges is enough. The right edge is this frame's, taken before any wall correction.
    const bool overPaddle = (px < right && right < px + pw) || (px < drawnX && drawnX < px + pw);
    if (overPaddle) {
        // Looks half a frame ahead: with vy 10, bottom 480 and the paddle's top at 484, 485 is
        // past it and the bomb bounces now.
        if (static_cast<int>(pong_.vy * 0.5) + bottom > py && pong_.vy > 0) {
            playSound(2);
            ++pong_.hitsSinceSpeedUp;
            --pong_.hitsLeft;
            setPongPrompt();
            pong_.y = py - bh;
            pong_.vy = -pong_.vy;
            double speed = std::sqrt(pong_.vx * pong_.vx + pong_.vy * pong_.vy);
            // Restarting at 1 rather than 0 makes the first speed-up come on hit 6 and later ones
            // every 5 hits, on 11, 16 and so on.
            if (pong_.hitsSinceSpeedUp > 5) {
                speed *= 1.1;
                pong_.hitsSinceSpeedUp = 1;
            }
            speed = std::clamp(speed, kSlowest, kFastest);
            const double offset = (drawnX + bw / 2) - (px + pw / 2);
            // The farther from the centre, the flatter the bounce, but never flat.
            pong_.vx =
                std::clamp(offset / pw * 1.5 * speed, -kFlattestBounce * speed, kFlattestBounce * speed);
            // The rest of the speed goes upwards. With pw 120, offset 40 and speed 10, vx is 5 and
            // vy about -8.66. A bomb hanging over the edge can have an offset of two thirds of pw,
            // where without the clamp nothing would be left under the root.
            pong_.vy = -std::sqrt(speed * speed - pong_.vx * pong_.vx);
            if (pong_.hitsLeft == 0) {
                ShowWin(prize_);
                bomb->show(false);
                paddle->show(false);
            }
        }
    } else if (pong_.y + bh > kLostBelow) {
        // Lost only when beside the paddle, since a low bomb still over it is bounced instead. The
        // burst appears where the bomb was last drawn, as the sprite is moved only at the end.
        burstAt(bomb, 1);
        bomb->show(false);
        paddle->show(false);
        roundOver();
    }
    bomb->setPosition(static_cast<int>(pong_.x), static_cast<int>(pong_.y));
}
