// The game as a player runs it, measured from outside on an X server of its own, medians of three runs:
// start-up to the first frame of the start menu with a sound device (OpenAL's null output) and without
// one, the whole process's processor time per second (every thread, from /proc) at rest on the start
// menu, with every tick presented (the pointer on a start-menu button lights the bomb's fuse) and in
// play (a classic game, 6.7 random clicks a second on the board), resident memory in play,
// and the processor time of the render and main threads per frame in play, which only the measuring
// build (tumbelo4-timed) records. Every program starts with the environment it was given, as
// scripts/play starts the game; only the X server, a fresh settings folder and the sound device are set.
//
//     bench_game_play OUT-FILE GAME TIMED-GAME
//     bench_game_play --peer OUT-FILE NAME PROGRAM [ARGUMENTS...]
//
// The second form measures another program the same way, as far as it applies: window shown after
// exec, at rest, in play (random clicks on the middle of its window) and its memory. Each figure is
// printed as a line and written to OUT-FILE as "key value" lines, which bench/peers.sh compares.

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/testing/AutoPlayer.h"
#include "game/testing/GameLayout.h"
#include "game/testing/GameSession.h"
#include "game/testing/GameUnderXvfb.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 3;
constexpr int kStartUps = 5;
constexpr double kMeasureMs = 10000;
// 6.7 clicks a second.
constexpr long kClickPeriodMs = 150;
// The difference below which the name prompt's panel shows under its field and button.
constexpr double kCoveredPanel = 20;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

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

// The processor time of every thread a process has had while it was watched: each thread's run time
// (the scheduler's, in nanoseconds, from /proc/PID/task/TID/sched) as last seen, so that a thread that
// ends between two samples keeps what it had used by the earlier one.
class ProcessCpu {
public:
    explicit ProcessCpu(pid_t pid) : task_("/proc/" + std::to_string(pid) + "/task") {}

    // Milliseconds of processor time so far.
    double sample() {
        if (DIR* dir = opendir(task_.c_str())) {
            while (const dirent* entry = readdir(dir)) {
                if (entry->d_name[0] == '.') continue;
                std::ifstream sched(task_ + "/" + entry->d_name + "/sched");
                for (std::string line; std::getline(sched, line);) {
                    if (line.rfind("se.sum_exec_runtime", 0) != 0) continue;
                    const size_t colon = line.find(':');
                    if (colon != std::string::npos)
                        seen_[entry->d_name] = std::atof(line.c_str() + colon + 1);
                    break;
                }
            }
            closedir(dir);
        }
        double total = 0;
        for (const auto& [thread, ms] : seen_) total += ms;
        return total;
    }
    const std::map<std::string, double>& threads() const { return seen_; }

private:
    std::string task_;
    std::map<std::string, double> seen_;
};

// Percent of one core that the process used while work ran for about ms; resident keeps the largest
// resident memory seen meanwhile, in kilobytes.
// Where it went goes to stderr, thread by thread, under the label.
double cpuPercent(GameUnderXvfb& x, const char* label, double ms, const std::function<void()>& work,
                  long* resident = nullptr) {
    ProcessCpu cpu(x.pid());
    const double from = monotonicMs(), cpuFrom = cpu.sample();
    const std::map<std::string, double> before = cpu.threads();
    while (monotonicMs() - from < ms && x.alive()) {
        work();
        cpu.sample();
        if (resident) *resident = std::max(*resident, x.residentKilobytes());
    }
    const double elapsed = monotonicMs() - from;
    const double percent = (cpu.sample() - cpuFrom) * 100 / elapsed;
    std::fprintf(stderr, "%s: %.2f %%;", label, percent);
    for (const auto& [thread, used] : cpu.threads()) {
        const auto earlier = before.find(thread);
        const double share = (used - (earlier == before.end() ? 0 : earlier->second)) * 100 / elapsed;
        if (share >= 0.01) std::fprintf(stderr, " thread %s %.2f %%", thread.c_str(), share);
    }
    std::fprintf(stderr, "\n");
    return percent;
}

void waitMs(long ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Random clicks within an area of the window, one every kClickPeriodMs.
class Clicker {
public:
    Clicker(GameUnderXvfb& x, const util::RectangleNM& area) : x_(x), area_(area) {}
    void operator()() {
        const double begun = monotonicMs();
        std::uniform_int_distribution<int> column(area_.x, area_.x + area_.width - 1);
        std::uniform_int_distribution<int> row(area_.y, area_.y + area_.height - 1);
        x_.click(column(random_), row(random_));
        const long left = kClickPeriodMs - long(monotonicMs() - begun);
        if (left > 0) waitMs(left);
    }

private:
    GameUnderXvfb& x_;
    util::RectangleNM area_;
    std::mt19937 random_{20261219};
};

struct Report {
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, double>> values;

    void add(const std::string& key, double value, const char* format, const char* target = nullptr) {
        char line[200];
        std::snprintf(line, sizeof line, format, value);
        lines.push_back(target ? std::string(line) + " (" + target + ")" : std::string(line));
        values.emplace_back(key, value);
    }
    int write(const char* path) const {
        for (const std::string& line : lines) std::printf("%s\n", line.c_str());
        std::ofstream out(path);
        for (const auto& [key, value] : values) out << key << " " << value << "\n";
        return out ? 0 : 1;
    }
};

// Launches the game and waits for the start menu, closing the first start's name prompt; the time from
// launch to the menu's first frame in milliseconds, or -1.
double launchToStartMenu(GameUnderXvfb& x, GameSession& player) {
    const double begun = monotonicMs();
    bool prompt = false;
    const bool shown = x.launch() && x.waitUntil(
                                         [&] {
                                             prompt = player.shows("profileinputprompt/bg", kCoveredPanel);
                                             return prompt || player.shows("startmenudlg/starttitle");
                                         },
                                         20000);
    if (!shown) return -1;
    const double ms = monotonicMs() - begun;
    if (prompt) {
        x.typeText("Bench");
        x.typeKey(0xff0d);
        if (!player.waitFor("startmenudlg/starttitle")) return -1;
    }
    return ms;
}

void quit(GameUnderXvfb& x) {
    x.typeCtrlQ();
    if (x.waitForExit(15000) < 0) x.kill();
}

// From the start menu into a classic game; its board's area, or an empty area when no board showed.
util::RectangleNM startClassicGame(GameSession& player) {
    player.press("startmenudlg/greenstart");
    AutoPlayer automatic(player);
    if (!player.x().waitUntil([&] { return automatic.settledBoard().blocks() > 0; }, 10000)) return {};
    return automatic.reader().area();
}

// Processor time per frame (ms) of the frames that began between from and to.
std::vector<double> frameTimes(const fs::path& file, double from, double to) {
    std::vector<double> out;
    std::ifstream in(file);
    double start = 0, wall = 0, cpu = 0;
    while (in >> start >> wall >> cpu)
        if (start >= from && start <= to) out.push_back(cpu / 1000);
    return out;
}

int measureGame(const char* outFile, const std::string& game, const std::string& timedGame) {
    GameLayout layout;
    if (!layout.load()) {
        std::fprintf(stderr, "game_play: %s\n", layout.problem().c_str());
        return 1;
    }
    std::vector<double> withDevice, withoutDevice, rest, fuse, play, resident, shown;
    {
        GameUnderXvfb x;
        if (!x.serverUp()) {
            std::fprintf(stderr, "game_play: no X server\n");
            return 1;
        }
        GameSession player(x, layout);
        x.setProgram(game);
        for (int run = 0; run < kStartUps; ++run) {
            const double ms = launchToStartMenu(x, player);
            if (ms < 0) {
                std::fprintf(stderr, "game_play: the start menu never showed\n");
                return 1;
            }
            withDevice.push_back(ms);
            if (run >= kRuns) {
                quit(x);
                continue;
            }
            player.restPointer();
            waitMs(2000);
            rest.push_back(cpuPercent(x, "at rest", kMeasureMs, [] { waitMs(200); }));
            // The pointer on a button of the start menu lights the bomb's fuse: every tick presents.
            x.moveTo(layout.centreX("startmenudlg/greenstart"), layout.centreY("startmenudlg/greenstart"));
            waitMs(500);
            fuse.push_back(cpuPercent(x, "fuse burning", kMeasureMs, [] { waitMs(200); }));
            const util::RectangleNM board = startClassicGame(player);
            if (board.isEmpty()) {
                std::fprintf(stderr, "game_play: the classic game's board never showed\n");
                return 1;
            }
            Clicker clicks(x, board);
            long kilobytes = 0;
            play.push_back(cpuPercent(x, "in play", kMeasureMs, clicks, &kilobytes));
            resident.push_back(double(kilobytes) / 1024);
            quit(x);
        }
        // The window's first showing, as other programs are measured.
        for (int run = 0; run < kRuns; ++run) {
            const double begun = monotonicMs();
            if (!x.launch() || !x.waitUntil([&] { return x.findWindow(); }, 20000)) return 1;
            shown.push_back(monotonicMs() - begun);
            if (!player.waitFor("startmenudlg/starttitle")) return 1;
            quit(x);
        }
        x.setSoundDevice(false);
        for (int run = 0; run < kRuns; ++run) {
            const double ms = launchToStartMenu(x, player);
            if (ms < 0) return 1;
            withoutDevice.push_back(ms);
            quit(x);
        }
    }

    // The render and main threads' time per frame, from the measuring build.
    const fs::path frames = fs::temp_directory_path() / ("tumbelo4-frames-" + std::to_string(getpid()));
    std::vector<double> frameCpu;
    for (int run = 0; run < kRuns; ++run) {
        GameUnderXvfb x;
        GameSession player(x, layout);
        x.setProgram(timedGame, {frames.string()});
        if (launchToStartMenu(x, player) < 0) return 1;
        const util::RectangleNM board = startClassicGame(player);
        if (board.isEmpty()) return 1;
        Clicker clicks(x, board);
        const double from = monotonicMs();
        while (monotonicMs() - from < kMeasureMs && x.alive()) clicks();
        const double to = monotonicMs();
        quit(x);
        const std::vector<double> times = frameTimes(frames, from, to);
        frameCpu.insert(frameCpu.end(), times.begin(), times.end());
        std::error_code ignored;
        fs::remove(frames, ignored);
    }

    Report report;
    report.add("startup_ms", median(withDevice),
               "start-up to the first start-menu frame, with a sound device: %.0f ms", "target under 400 ms");
    report.add("startup_nodevice_ms", median(withoutDevice),
               "start-up to the first start-menu frame, without a sound device: %.0f ms",
               "target under 400 ms");
    report.add("shown_ms", median(shown), "window shown after exec: %.0f ms");
    report.add("play_cpu", median(play), "whole-process CPU in play: %.2f %% of a core",
               "target at most 2 %");
    report.add("rest_cpu", median(rest), "whole-process CPU at rest: %.2f %% of a core",
               "target at most 0.3 %");
    report.add("fuse_cpu", median(fuse),
               "whole-process CPU with every tick presented (the fuse burning): %.2f %% of a core",
               "target at most 5 %");
    report.add("rss_mb", median(resident), "resident memory in play: %.1f MB", "target at most 60 MB");
    report.add("frame_median_ms", percentile(frameCpu, 0.5), "render+main frame CPU in play, median: %.3f ms",
               "target at most 0.5 ms");
    report.add("frame_p99_ms", percentile(frameCpu, 0.99),
               "render+main frame CPU in play, 99th percentile: %.3f ms", "target at most 2 ms");
    const int status = report.write(outFile);
    return frameCpu.empty() ? 1 : status;
}

int measurePeer(const char* outFile, const std::string& name, const std::string& program,
                const std::vector<std::string>& arguments) {
    std::vector<double> shown, rest, play, resident;
    for (int run = 0; run < kRuns; ++run) {
        GameUnderXvfb x;
        if (!x.serverUp()) return 1;
        x.setProgram(program, arguments);
        const double begun = monotonicMs();
        if (!x.launch() || !x.waitUntil([&] { return x.findWindow(); }, 30000)) {
            std::fprintf(stderr, "game_play: %s showed no window\n", name.c_str());
            return 1;
        }
        shown.push_back(monotonicMs() - begun);
        // Whatever it does once shown settles first.
        waitMs(3000);
        rest.push_back(cpuPercent(x, (name + " at rest").c_str(), kMeasureMs, [] { waitMs(200); }));
        const util::RectangleNM window = x.windowArea();
        Clicker clicks(x, util::RectangleNM(window.width / 5, window.height / 5, window.width * 3 / 5,
                                            window.height * 3 / 5));
        long kilobytes = 0;
        play.push_back(cpuPercent(x, (name + " in play").c_str(), kMeasureMs, clicks, &kilobytes));
        resident.push_back(double(kilobytes) / 1024);
        x.kill();
    }
    Report report;
    report.add("shown_ms", median(shown), (name + ": window shown after exec: %.0f ms").c_str());
    report.add("play_cpu", median(play), (name + ": whole-process CPU in play: %.2f %% of a core").c_str());
    report.add("rest_cpu", median(rest), (name + ": whole-process CPU at rest: %.2f %% of a core").c_str());
    report.add("rss_mb", median(resident), (name + ": resident memory in play: %.1f MB").c_str());
    return report.write(outFile);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--peer")
        return measurePeer(argv[2], argv[3], argv[4], std::vector<std::string>(argv + 5, argv + argc));
    if (argc == 4) return measureGame(argv[1], argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: bench_game_play OUT-FILE GAME TIMED-GAME\n"
                 "       bench_game_play --peer OUT-FILE NAME PROGRAM [ARGUMENTS...]\n");
    return 2;
}
