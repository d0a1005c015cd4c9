// The board shake, the flashlight of dark challenges and the fireworks.

#include <algorithm>
#include <cstdint>

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/ParticleSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "toolkit/Event.h"

namespace {

// The factor is odd, so multiplying by it keeps the random number odd or even, and that alone
// picks the axis in UpdateBoardShake.
constexpr int kShakeFactor = 12345;
constexpr int kFireworkPattern = 7;
constexpr int kFireworkColours = 5;
constexpr int kFireworkLeft = 200;
constexpr int kFireworkTop = 150;
constexpr int kFireworkWidth = 400;
constexpr int kFireworkHeight = 300;
constexpr int kFireworkSound = 34;
// The wait before the next burst is this fixed part plus a random part bounded by the constant
// below, so the bursts don't follow an even beat.
constexpr int kFireworkGapAtLeast = 5;
constexpr int kFireworkMoreGap = 6;

}  // namespace

// Creates the sprite on first use and hands out the same one afterwards. It stays hidden, as it
// serves as a clock: ShowFireworks gives it a notice and a travel time. The slot owns it, so the
// reference is good as long as the slot is not cleared.
sprite::AnimateSprite& Tumbelo4Canvas::timerSprite(lang::Ref<sprite::AnimateSprite>& slot) {
    if (!slot) {
        slot = lang::Ref<sprite::AnimateSprite>::adopt(new sprite::AnimateSprite);
        slot->show(false);
        addSprite(nullptr, slot.get(), -1);
    }
    return *slot;
}

// Called from stepGameState while boardShake is set, one jolt per call. The last call puts the
// frame back on its home position and clears the flag, which ends the calls.
void Tumbelo4Canvas::UpdateBoardShake() {
    lang::Lock lock(*this, true);
    if (!boardFrame) return;
    if (--boardShakeCountdown <= 0) {
        boardShakeCountdown = 0;
        boardFrame->setPosition(kBoardHomeX, kBoardHomeY);
        boardShake = false;
        return;
    }
    // The shake dies down in steps. A countdown of 20 gives four jolts of 3 pixels (19 to 16),
    // four of 2 (15 to 12) and eleven of 1, and the twentieth call ends it.
    const int amplitude = boardShakeCountdown >= 16 ? 3 : boardShakeCountdown >= 12 ? 2 : 1;
    // The signed product as it always wrapped, computed without overflow; its remainder keeps the sign.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(shakeRandom()) * uint32_t{kShakeFactor});
    const int x = boardFrame->getX();
    const int y = boardFrame->getY();
    // The remainder can be 1, 0 or -1. A random 3 gives 37035 and moves sideways, 4 gives 49380
    // and moves up or down, and -3 gives -37035, remainder -1, which leaves the frame where it is
    // for this tick.
    switch (product % 2) {
        case 1:
            // The target is measured from home and not from x, so the jolts can't add up to a
            // drift. At or right of home the frame jumps to the left side, otherwise to the right.
            boardFrame->setPosition(x > kBoardHomeX - 1 ? kBoardHomeX - amplitude : kBoardHomeX + amplitude,
                                    y);
            break;
        case 0:
            boardFrame->setPosition(x,
                                    y > kBoardHomeY - 1 ? kBoardHomeY - amplitude : kBoardHomeY + amplitude);
            break;
        default:
            break;
    }
}

void Tumbelo4Canvas::MoveFlashlight(window::Event& event) {
    lang::Lock lock(*this, true);
    if (!flashlight || !flashlight->visible()) return;
    util::RectangleNM before(flashlight->getX(), flashlight->getY(), flashlight->getWidth(),
                             flashlight->getHeight());
    // The old rectangle has to be taken and reported before setPosition overwrites it.
    changed(before);
    // Half the size is taken off, so the light's centre follows the pointer and not its corner.
    flashlight->setPosition(event.x - flashlight->getWidth() / 2, event.y - flashlight->getHeight() / 2);
    if (playAreaOverlay) {
        util::RectangleNM lit(flashlight->getX(), flashlight->getY(), flashlight->getWidth(),
                              flashlight->getHeight());
        playAreaOverlay->setExclude(&lit);
    }
}

// A positive count starts a show, any other value fires the next burst. fireworksLeft is the index
// of the next sprite to burst: a count of 3 sets it to 2, the following calls fire 2, 1 and 0, and
// at -1 no new wait is set.
void Tumbelo4Canvas::ShowFireworks(int count) {
    lang::Lock lock(*this, true);
    if (!board.effectsOn) return;
    if (count > 0) {
        // One burst per firework sprite at most.
        fireworksLeft = std::min(count, kFireworks) - 1;
    } else {
        const int burst = fireworksLeft;
        // Ends a call that comes when no show is running, and keeps the index inside the array.
        if (burst < 0 || burst >= kFireworks) return;
        fireworksLeft = burst - 1;
        if (sprite::ParticleSprite* firework = fireworks[burst]) {
            firework->resetRadial(board.getRandom().getInt(kFireworkColours), kFireworkPattern);
            firework->setPosition(kFireworkLeft + board.getRandom().getInt(kFireworkWidth),
                                  kFireworkTop + board.getRandom().getInt(kFireworkHeight));
            firework->show(true);
        }
        playAudio(kFireworkSound);
    }
    if (fireworksLeft < 0) return;
    sprite::AnimateSprite& timer = timerSprite(fireworksTimer_);
    lang::Ref<lang::String> notice = lang::Ref<lang::String>::adopt(new lang::String("shownextfirework"));
    timer.setNotify(this, notice.get());
    // The destination is the place where the sprite already is, so just the travel time counts. On
    // arrival the notice "shownextfirework" comes back through the dispatcher.
    timer.setDestination(timer.getX(), timer.getY(),
                         kFireworkGapAtLeast + board.getRandom().getInt(kFireworkMoreGap));
}
