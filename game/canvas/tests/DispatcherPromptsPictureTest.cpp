// The prompts the dispatcher shows, drawn as the window shows them and kept as pictures in the build
// tree (build/dispatcher-screens/) to look at: the offer to send a score, and the refused unlock over
// the challenge-failure dialog.

#include <filesystem>

#include "game/canvas/tests/DispatcherFixture.h"
#include "game/quest/ChallengeFailureDialog.h"

namespace {

using dispatcherfixture::DispatcherTest;

class DispatcherPrompts : public DispatcherTest {
protected:
    std::string picture(const char* name) {
        const std::filesystem::path folder = std::filesystem::path(QUENWICK_BUILD_DIR) / "dispatcher-screens";
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }
};

TEST_F(DispatcherPrompts, TheScoreOfferAndTheRefusedUnlockAreDrawnOverTheBackdrop) {
    canvas().startMenu->show(false);
    setShown("blackdrop", true);
    setShown("globalask", true);
    game().step(2);
    EXPECT_TRUE(game().writePng(picture("score-offer.png")));
    pressChild("globalask", "bnoglobal");
    EXPECT_FALSE(shown("globalask")) << "its no is the canvas's";

    auto* failure = named<ChallengeFailureDialog>("challengefailuredlg");
    failure->SetUnlockPrice(500);
    failure->show(true);
    act("unlockcurrentchallenge", failure);
    game().step(2);
    EXPECT_TRUE(shown("cantunlock"));
    EXPECT_TRUE(game().writePng(picture("unlock-refused.png")));
}

}  // namespace
