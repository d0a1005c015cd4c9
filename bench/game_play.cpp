// The game as a player runs it, measured from outside: the measuring build (tumbelo4-timed) on an X
// server of its own, started five times to the first frame of the start menu, then played by the
// automatic player, its frames' processor time and resident memory taken while in play. Prints one
// line per figure with its target, and writes the same lines to the file named by its argument.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/testing/AutoPlayer.h"
#include "game/testing/GameLayout.h"
#include "game/testing/GameSession.h"
#include "game/testing/GameUnderXvfb.h"

namespace {

namespace fs = std::filesystem;

// The difference below which the name prompt's panel shows under its field and button.
constexpr double kCoveredPanel = 20;

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}

double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Processor time per frame, in milliseconds, of the frames that began between from and to.
std::vector<double> frameTimes(const fs::path& file, double from, double to) {
    std::vector<double> out;
    std::ifstream in(file);
    double start = 0, wall = 0, cpu = 0;
    while (in >> start >> wall >> cpu)
        if (start >= from && start <= to) out.push_back(cpu / 1000);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path program = fs::path(GameUnderXvfb::kProgram).parent_path() / "tumbelo4-timed";
    const fs::path frames = fs::temp_directory_path() / ("tumbelo4-frames-" + std::to_string(getpid()));
    GameUnderXvfb x;
    GameLayout layout;
    if (!x.serverUp() || !layout.load()) {
        std::fprintf(stderr, "game_play: %s\n", x.serverUp() ? layout.problem().c_str() : "no X server");
        return 1;
    }
    x.setProgram(program.string(), {frames.string()});
    GameSession player(x, layout);

    std::vector<double> startUps;
    for (int run = 0; run < 5; ++run) {
        const auto begun = std::chrono::steady_clock::now();
        // The first start shows the start menu under the prompt for the first profile's name.
        bool prompt = false;
        const bool shown = x.launch() && x.waitUntil(
                                             [&] {
                                                 prompt =
                                                     player.shows("profileinputprompt/bg", kCoveredPanel);
                                                 return prompt || player.shows("startmenudlg/starttitle");
                                             },
                                             20000);
        if (!shown) {
            std::fprintf(stderr, "game_play: the start menu never showed\n");
            return 1;
        }
        startUps.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
        if (prompt) {
            x.typeText("Bench");
            x.typeKey(0xff0d);
            if (!player.waitFor("startmenudlg/starttitle")) {
                std::fprintf(stderr, "game_play: the name prompt did not close\n");
                return 1;
            }
        }
        if (run < 4) {
            x.typeCtrlQ();
            x.waitForExit(15000);
        }
    }

    // In play: a classic game from the start menu, the frames and the memory while the automatic
    // player clears groups for ten seconds.
    player.press("startmenudlg/greenstart");
    AutoPlayer automatic(player);
    if (!x.waitUntil([&] { return automatic.settledBoard().blocks() > 0; }, 10000)) {
        std::fprintf(stderr, "game_play: the classic game's board never showed\n");
        return 1;
    }
    const double playFrom = monotonicMs();
    long resident = 0;
    while (monotonicMs() - playFrom < 10000 && x.alive()) {
        automatic.move(AutoPlayer::kGroupsFirst);
        resident = std::max(resident, x.residentKilobytes());
    }
    const double playTo = monotonicMs();
    x.typeCtrlQ();
    x.waitForExit(15000);
    const std::vector<double> play = frameTimes(frames, playFrom, playTo);
    std::error_code ignored;
    fs::remove(frames, ignored);

    char lines[4][160];
    std::snprintf(lines[0], sizeof lines[0],
                  "start-up to the first start-menu frame: %.0f ms (median of %zu; target under 800 ms)",
                  percentile(startUps, 0.5), startUps.size());
    std::snprintf(lines[1], sizeof lines[1],
                  "in-play frame, median: %.3f ms CPU (%zu frames; target under 1 ms)", percentile(play, 0.5),
                  play.size());
    std::snprintf(lines[2], sizeof lines[2],
                  "in-play frame, 99th percentile: %.3f ms CPU (target under 5 ms)", percentile(play, 0.99));
    std::snprintf(lines[3], sizeof lines[3], "resident memory in play: %.1f MB (target under 150 MB)",
                  double(resident) / 1024);
    std::ofstream out(argc > 1 ? argv[1] : "/dev/null");
    for (const char* line : lines) {
        std::printf("%s\n", line);
        out << line << "\n";
    }
    return play.empty() ? 1 : 0;
}
