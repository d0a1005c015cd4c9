// The user store's costs: a durable write (one synced commit), a read, a high-score save that rewrites
// full tables of all seven modes, and start-up (opening the domain and loading those tables).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/User.h"

namespace {

// A temporary directory for one benchmark, removed with everything in it on destruction. Each
// benchmark declares it before the store, so the store, destroyed in reverse order, is gone before
// its folder.
class Folder {
public:
    Folder() {
        // mkdtemp replaces the six X's in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "quenwick-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Folder() {
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

lang::Ref<sprite::User> openStore(const Folder& folder) {
    auto user = lang::Ref<sprite::User>::adopt(new sprite::User(folder.path, ""));
    user->loadOptions("Bench");
    return user;
}

// Saves 70 scores: ten for each of the modes M0 to M6, falling from 100000 to 99991.
void fillTables(sprite::User& user) {
    for (int mode = 0; mode < 7; ++mode) {
        for (int i = 0; i < 10; ++i) user.saveHighScore("Player", lang::String("M") + mode, 1, 100000 - i, 0);
    }
}

void BM_SetIntOption(benchmark::State& state) {
    Folder folder;
    auto user = openStore(folder);
    int i = 0;
    // The value changes on each pass, so no write repeats the one before.
    for (auto _ : state) user->setIntOption("VOLUMEFX", ++i);
}
BENCHMARK(BM_SetIntOption);

void BM_GetIntOption(benchmark::State& state) {
    Folder folder;
    auto user = openStore(folder);
    user->setIntOption("VOLUMEFX", 64);
    for (auto _ : state) benchmark::DoNotOptimize(user->getIntOption("VOLUMEFX", 0));
}
BENCHMARK(BM_GetIntOption);

void BM_SaveHighScoreFullTables(benchmark::State& state) {
    Folder folder;
    auto user = openStore(folder);
    fillTables(*user);
    int score = 200000;
    // The first score saved is 200001, above every filled one, and each later score beats the
    // last, so each is a new best for M3.
    for (auto _ : state) benchmark::DoNotOptimize(user->saveHighScore("New", "M3", 1, ++score, 0));
}
BENCHMARK(BM_SaveHighScoreFullTables);

void BM_LoadOptions(benchmark::State& state) {
    Folder folder;
    // The temporary store is released at the end of this statement, before the timed loop opens
    // the same folder.
    fillTables(*openStore(folder));
    for (auto _ : state) benchmark::DoNotOptimize(openStore(folder));
}
BENCHMARK(BM_LoadOptions);

}  // namespace
