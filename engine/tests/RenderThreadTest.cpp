// The render thread's pacing, driven by a hand-moved clock: each scripted tick takes a given time,
// and the test reads which ticks repainted and how long the thread slept.

#include "engine/RenderThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <vector>

#include "corelib/lang/Exception.h"
#include "engine/GameCanvas.h"
#include "engine/tests/CanvasFixtures.h"

namespace {

using fixtures::ManualClock;

constexpr long kThrow = -1;

// Ticks as scripted: each takes its time on the clock (kThrow: 5 ms, then the tick throws). Past the
// script it does nothing and notes nothing.
class ScriptedCanvas : public sprite::GameCanvas {
public:
    ScriptedCanvas(ManualClock& clock, std::vector<long> script) : clock_(clock), script_(std::move(script)) {
        frameInterval = 36;
        clock_.onSleep = [this](long ms) {
            if (!done) sleeps.push_back(ms);
        };
    }
    void nextFrame() override {
        if (tick_ == script_.size()) {
            done = true;
            return;
        }
        const long duration = script_[tick_++];
        if (duration == kThrow) {
            clock_.time += 5;
            throw new lang::Exception("tick failed");
        }
        clock_.time += static_cast<unsigned long>(duration);
    }
    void doUpdate() override {
        if (!done) repainted.push_back(static_cast<int>(tick_));
    }

    std::atomic<bool> done{false};
    // 1-based script ticks that repainted.
    std::vector<int> repainted;
    std::vector<long> sleeps;

private:
    ManualClock& clock_;
    std::vector<long> script_;
    size_t tick_ = 0;
};

struct PacingCase {
    const char* name;
    std::vector<long> durations;
    std::vector<int> repainted;
    std::vector<long> sleeps;
};

void PrintTo(const PacingCase& c, std::ostream* out) { *out << c.name; }

class RenderPacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(RenderPacing, RepaintsAndSleepsAsTheClockSays) {
    const PacingCase& c = GetParam();
    ManualClock clock;
    lang::Ref<ScriptedCanvas> canvas = lang::Ref<ScriptedCanvas>::adopt(new ScriptedCanvas(clock, c.durations));
    canvas->setFrameClock(clock);
    canvas->start();
    ASSERT_TRUE(fixtures::eventually([&] { return canvas->done.load(); }));
    canvas->stop();
    EXPECT_EQ(canvas->repainted, c.repainted);
    EXPECT_EQ(canvas->sleeps, c.sleeps);
}

// Interval 36 ms; a tick's due time is the start plus 36 x its number.
INSTANTIATE_TEST_SUITE_P(
    Ticks, RenderPacing,
    ::testing::Values(
        // 10 ms early sleeps 10 ms; on time goes on at once.
        PacingCase{"EarlyAndOnTime", {26, 36}, {1, 2}, {10}},
        // 50 ms late three times: two skips, then the third repaints; 39 ms late repaints.
        PacingCase{"LateTicks", {86, 36, 36, 25}, {3, 4}, {}},
        // 250 ms late: skipped, the clock reset, the next tick due one interval later.
        PacingCase{"ClockReset", {286, 10, 36}, {2, 3}, {26}},
        // Past two skips a tick 300 ms late repaints and resets the clock.
        PacingCase{"ResetAfterTwoSkips", {86, 36, 286, 10}, {3, 4}, {26}},
        // A tick that throws sleeps one interval and keeps the clock.
        PacingCase{"ThrowingTick", {10, kThrow, 10}, {1, 3}, {26, 36}}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return std::string(info.param.name); });

}  // namespace
