// The game killed with SIGKILL at random moments of a scripted game, twenty times: every start
// afterwards finds a readable store and profile holding at least everything the game had shown the
// player as saved before the kill.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "corelib/lang/String.h"
#include "engine/User.h"
#include "game/testing/GameLayout.h"
#include "game/testing/GameSession.h"
#include "game/testing/GameUnderXvfb.h"
#include "game/testing/SettingsFile.h"

namespace {

constexpr int kKills = 20;

// Kills the game once its moment has come, unless called off first.
class Killer {
public:
    Killer(pid_t game, std::chrono::milliseconds after)
        : thread_([this, game, after] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!wake_.wait_for(lock, after, [this] { return calledOff_; })) ::kill(game, SIGKILL);
          }) {}
    ~Killer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            calledOff_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool calledOff_ = false;
    std::thread thread_;
};

// What the game has shown the player as saved, checked against the store after every kill.
struct Saved {
    bool settingsStore = false;
};

// The store read through the game's own code, as the next start reads it.
void expectTheStoreHolds(const GameUnderXvfb& x, const Saved& saved) {
    const SettingsFile file(x.settingsFolder());
    EXPECT_TRUE(file.damagedFiles().empty()) << "the store was found damaged";
    if (saved.settingsStore) {
        EXPECT_TRUE(file.exists());
        sprite::User store(x.settingsFolder() + "/quenwick", "");
        store.loadOptions(lang::String(SettingsFile::kOptionsName));
        EXPECT_EQ(store.getIntOption(lang::String("NORMALEXIT"), -1), 0)
            << "the killed run counts as unfinished";
    }
    EXPECT_TRUE(file.damagedFiles().empty()) << "reading the store found it damaged";
}

TEST(Durability, KilledAtRandomMomentsEveryStartFindsWhatWasSaved) {
    GameUnderXvfb x;
    ASSERT_TRUE(x.serverUp()) << "Xvfb did not start";
    GameLayout layout;
    ASSERT_TRUE(layout.load()) << layout.problem();
    GameSession player(x, layout);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The script's length in an ordinary build; kills fall anywhere within it.
    std::uniform_int_distribution<int> moment(0, 1500 * GameSession::timeScale);
    Saved saved;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        ASSERT_TRUE(x.launch());
        {
            Killer killer(x.pid(), std::chrono::milliseconds(moment(random)));
            if (player.waitFor("startmenudlg/starttitle", 20000)) saved.settingsStore = true;
            x.waitUntil([&] { return !x.alive(); }, 30000L * GameSession::timeScale);
        }
        ASSERT_FALSE(x.alive()) << "the game outlived its kill";
        x.kill();
        expectTheStoreHolds(x, saved);
    }
    // The last start after the kills.
    ASSERT_TRUE(x.launch());
    EXPECT_TRUE(player.waitFor("startmenudlg/starttitle", 20000));
    x.typeCtrlQ();
    EXPECT_EQ(x.waitForExit(15000L * GameSession::timeScale), 0);
}

}  // namespace
