// The game killed with SIGKILL at random moments of a scripted game, twenty times: every start
// afterwards finds a readable store and profile holding at least everything the game had shown the
// player as saved before the kill. The script: the start menu, then a classic game played by the
// automatic player.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <X11/keysym.h>

#include "corelib/lang/Arrays.h"
#include "corelib/lang/String.h"
#include "engine/User.h"
#include "game/canvas/ProfileBlob.h"
#include "game/canvas/UserData.h"
#include "game/testing/AutoPlayer.h"
#include "game/testing/GameLayout.h"
#include "game/testing/GameSession.h"
#include "game/testing/GameUnderXvfb.h"
#include "game/testing/SettingsFile.h"

namespace {

constexpr int kKills = 20;
// The difference below which the name prompt's panel shows under its field and button.
constexpr double kCoveredPanel = 20;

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

constexpr const char* kProfileName = "Ines";

// What the game has shown the player as saved, checked against the store after every kill.
struct Saved {
    bool settingsStore = false;
    // The profile the first start asked for, which later starts greet by name.
    bool profile = false;
};

// The store read through the game's own code, as the next start reads it.
// normalExit: the clean-exit mark the last run must have left (none: either, as a kill before the
// start marked the run leaves the mark of the run before).
void expectTheStoreHolds(const GameUnderXvfb& x, const Saved& saved, std::optional<int> normalExit) {
    const SettingsFile file(x.settingsFolder());
    EXPECT_TRUE(file.damagedFiles().empty()) << "the store was found damaged";
    if (saved.settingsStore) {
        EXPECT_TRUE(file.exists());
        sprite::User store(x.settingsFolder() + "/quenwick", "");
        store.loadOptions(lang::String(SettingsFile::kOptionsName));
        if (normalExit) {
            EXPECT_EQ(store.getIntOption(lang::String("NORMALEXIT"), -1), *normalExit)
                << (*normalExit == 0 ? "the killed run counts as finished"
                                     : "the clean quit counts as unfinished");
        }
        if (saved.profile) {
            EXPECT_EQ(store.getStringOption(lang::String("MRUHSNAME"), lang::String("")),
                      lang::String(kProfileName));
            lang::ByteArray bytes;
            UserData record;
            EXPECT_TRUE(store.getLargeDataOption(lang::String(kProfileName) + "\\userdata", bytes) &&
                        ProfileBlob::read(bytes, record))
                << "the profile's record is gone or unreadable";
        }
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
    std::uniform_int_distribution<int> moment(0, 3000 * GameSession::timeScale);
    Saved saved;
    // The first start asks for the profile's name; the start menu then greets it, and a clean quit
    // has saved it.
    ASSERT_TRUE(x.launch());
    ASSERT_TRUE(x.waitUntil([&] { return player.shows("profileinputprompt/bg", kCoveredPanel); },
                            20000L * GameSession::timeScale))
        << "the first start asked for no name";
    x.typeText(kProfileName);
    x.typeKey(XK_Return);
    ASSERT_TRUE(player.waitFor("startmenudlg/starttitle"));
    x.typeCtrlQ();
    ASSERT_EQ(x.waitForExit(15000L * GameSession::timeScale), 0);
    saved.settingsStore = saved.profile = true;
    expectTheStoreHolds(x, saved, 1);

    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        bool startMenuShown = false;
        ASSERT_TRUE(x.launch());
        {
            // The script: the start menu, a classic game played until the kill.
            Killer killer(x.pid(), std::chrono::milliseconds(moment(random)));
            startMenuShown = player.waitFor("startmenudlg/starttitle", 20000);
            if (startMenuShown) {
                EXPECT_FALSE(player.shows("profileinputprompt/bg", kCoveredPanel))
                    << "the profile was not found";
                player.press("startmenudlg/greenstart");
                AutoPlayer automatic(player);
                while (x.alive()) automatic.move(AutoPlayer::kGroupsFirst);
            }
            x.waitUntil([&] { return !x.alive(); }, 30000L * GameSession::timeScale);
        }
        ASSERT_FALSE(x.alive()) << "the game outlived its kill";
        x.kill();
        expectTheStoreHolds(x, saved, startMenuShown ? std::optional<int>(0) : std::nullopt);
    }
    // The last start after the kills.
    ASSERT_TRUE(x.launch());
    EXPECT_TRUE(player.waitFor("startmenudlg/starttitle", 20000));
    x.typeCtrlQ();
    EXPECT_EQ(x.waitForExit(15000L * GameSession::timeScale), 0);
}

}  // namespace
