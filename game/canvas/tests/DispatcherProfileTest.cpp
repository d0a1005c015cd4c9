// The dispatcher's profile branches, links and exit on the real container: the name prompt, the
// profile list's choice and its closing after a deletion, the two web links and the end of the
// application.

#include <initializer_list>
#include <string>
#include <vector>

#include "game/canvas/tests/DispatcherFixture.h"
#include "game/frontend/ProfileInputPrompt.h"
#include "game/frontend/ProfileList.h"
#include "game/frontend/ShopDialog.h"
#include "game/frontend/casino/CasinoDialog.h"
#include "game/quest/ChallengeFailureDialog.h"
#include "game/quest/TrophyRoom.h"

namespace {

using dispatcherfixture::DispatcherTest;

std::vector<std::string> g_opened;

void recordLink(const char* url) {
    g_opened.push_back(url);
}

class DispatcherProfiles : public DispatcherTest {
protected:
    void SetUp() override {
        DispatcherTest::SetUp();
        g_opened.clear();
        canvas().linkOpener = &recordLink;
    }
    ProfileList& list() { return *named<ProfileList>("profilelist"); }
    ProfileInputPrompt& prompt() { return *named<ProfileInputPrompt>("profileinputprompt"); }
    // Types a name into the prompt as the player does.
    void type(const char* name) {
        for (const char* c = name; *c; ++c) game().key(static_cast<unsigned char>(*c));
    }
    void addProfile(const char* name) {
        lang::String n(name);
        ASSERT_TRUE(list().addProfile(n));
    }
    std::string current() { return canvas().getProfileName().c_str(); }
    // The player deletes the chosen profile: "delete" on the open list, then "deleteProfile" on its
    // confirmation.
    void deleteChosenProfile() {
        pressChild("profilelist", "delete");
        auto* confirm = dynamic_cast<sprite::DialogSprite*>(list().getSpriteBase("profileConfirm"));
        ASSERT_TRUE(confirm && confirm->visible());
        const util::RectangleNM& yes = confirm->getSpriteBase("deleteProfile")->getBounding();
        game().press(list().getX() + confirm->getX() + yes.x + yes.width / 2,
                     list().getY() + confirm->getY() + yes.y + yes.height / 2);
    }
    // Anna plays with coins and progress saved, beside the other profiles named.
    void annaPlays(std::initializer_list<const char*> others) {
        addProfile("Anna");
        for (const char* other : others) addProfile(other);
        canvas().setProfileName("Anna");
        store().setStringOption("MRUHSNAME", "Anna");
        profile().coins = 400;
        profile().challengeRecords[0][2].bestResult = 900;
        canvas().WriteProfileData();
    }
    bool recordStored(const char* name) {
        lang::ByteArray bytes;
        return store().getLargeDataOption(lang::String(name) + "\\userdata", bytes);
    }
    std::string lastUsed() { return store().getStringOption("MRUHSNAME", "(none)").c_str(); }
};

TEST_F(DispatcherProfiles, TheNamePromptOpensWithOrWithoutCancelAndAnEmptyNameChangesNothing) {
    canvas().setProfileName("Anna");
    act("AddNewProfile");
    EXPECT_TRUE(prompt().visible());
    EXPECT_EQ(prompt().cancelAllowed, 1);
    act("bsubmitprofile");
    EXPECT_TRUE(prompt().visible()) << "an empty name is refused";
    EXPECT_EQ(current(), "Anna") << "and the current profile stays";
    act("bcanceladdprofile", &prompt());
    EXPECT_FALSE(prompt().visible());

    act("addfirstprofile");
    EXPECT_TRUE(prompt().visible());
    EXPECT_EQ(prompt().cancelAllowed, 0);
}

TEST_F(DispatcherProfiles, ASubmittedNameBecomesTheCurrentProfileAndTheListGainsIt) {
    canvas().setProfileName("Anna");
    addProfile("Anna");
    setShown("blackdrop", true);
    list().show(true);
    act("addnewprofile");
    type("Bert");
    act("bsubmitprofile");
    EXPECT_EQ(current(), "Bert");
    EXPECT_EQ(lastUsed(), "Bert");
    EXPECT_FALSE(prompt().visible());
    EXPECT_FALSE(list().visible());
    EXPECT_FALSE(shown("blackdrop"));
    EXPECT_FALSE(ProfileList::listedName(store(), "Bert").isEmpty());

    // A name the list refuses keeps the prompt and the profile.
    act("addnewprofile");
    type(".");
    act("bsubmitprofile");
    EXPECT_EQ(current(), "Bert");
}

TEST_F(DispatcherProfiles, TheListsChoiceBecomesCurrentAndEveryDialogKeepingTheRecordHasIt) {
    canvas().setProfileName("Anna");
    addProfile("Anna");
    addProfile("Bert");
    list().setCurrentProfile("Bert");
    act("profilechosenWhatever");
    EXPECT_EQ(current(), "Bert") << "the list's choice, not the action's text";
    EXPECT_EQ(lastUsed(), "Bert");
    UserData* record = canvas().getUserData();
    EXPECT_EQ(named<ChallengeFailureDialog>("challengefailuredlg")->profile, record);
    EXPECT_EQ(named<TrophyRoom>("trophyroom")->profile, record);
    EXPECT_EQ(named<ShopDialog>("shopdlg")->getUserData(), record);
}

TEST_F(DispatcherProfiles, ClosingTheListAfterTheCurrentProfileWasDeletedTakesTheChoiceOrAsksForAName) {
    canvas().setProfileName("Anna");
    store().setStringOption("MRUHSNAME", "Anna");
    addProfile("Anna");
    addProfile("Bert");

    // Without a deletion the profile stays.
    act("profilecancel");
    EXPECT_EQ(current(), "Anna");

    list().deleteProfile("Anna");
    list().setCurrentProfile("Bert");
    act("profilecancel");
    EXPECT_EQ(current(), "Bert");
    EXPECT_EQ(lastUsed(), "Bert");

    // The last one deleted and none chosen: a new name is asked for, as on a first start.
    list().deleteProfile("Bert");
    list().setCurrentProfile("");
    act("profilecancel");
    EXPECT_EQ(current(), "");
    EXPECT_TRUE(prompt().visible());
    EXPECT_EQ(prompt().cancelAllowed, 0);
}

TEST_F(DispatcherProfiles, EachProfileKeepsItsOwnRecordAcrossSwitchesAndADeletion) {
    // Anna plays first and earns coins.
    act("addfirstprofile");
    type("Anna");
    act("bsubmitprofile");
    ASSERT_EQ(current(), "Anna");
    profile().coins = 111;
    profile().challengeRecords[0][2].bestResult = 900;

    // Bert is new: a fresh record, saved at once; Anna's progress is saved as she leaves.
    act("addnewprofile");
    type("Bert");
    act("bsubmitprofile");
    ASSERT_EQ(current(), "Bert");
    EXPECT_NE(profile().coins, 111u);
    EXPECT_EQ(profile().challengeRecords[0][2].bestResult, 0);
    profile().coins = 222;

    // Back to Anna through the list: her record, and Bert's coins kept for him.
    list().setCurrentProfile("Anna");
    act("profilechosenAnna");
    EXPECT_EQ(current(), "Anna");
    EXPECT_EQ(profile().coins, 111u);
    EXPECT_EQ(profile().challengeRecords[0][2].bestResult, 900);

    // Submitting an existing name opens that profile with its saved progress.
    act("addnewprofile");
    type("Bert");
    act("bsubmitprofile");
    EXPECT_EQ(current(), "Bert");
    EXPECT_EQ(profile().coins, 222u);

    // Bert, the current profile, is deleted from the list and Anna chosen: the list closes on Anna
    // with her own record, and the deleted profile's record is not written back.
    profile().coins = 333;
    list().deleteProfile("Bert");
    list().setCurrentProfile("Anna");
    act("profilecancel");
    EXPECT_EQ(current(), "Anna");
    EXPECT_EQ(lastUsed(), "Anna");
    EXPECT_EQ(profile().coins, 111u) << "not the deleted profile's progress";
    EXPECT_EQ(profile().challengeRecords[0][2].bestResult, 900);
    EXPECT_TRUE(ProfileList::listedName(store(), "Bert").isEmpty());
    lang::ByteArray bytes;
    EXPECT_TRUE(store().getLargeDataOption("Anna\\userdata", bytes));
    EXPECT_FALSE(store().getLargeDataOption("Bert\\userdata", bytes)) << "nothing of Bert comes back";
}

// The list shows over the start menu with the current profile chosen; the player deletes it and quits
// (Ctrl+Q or the window's close button, or the exit button) with the list or the first-profile prompt
// still open.
TEST_F(DispatcherProfiles, AProfileDeletedFromTheListIsNotWrittenAgainAtTheEnd) {
    const struct {
        const char* what;
        bool lastProfile;
        bool byExitButton;
    } cases[] = {
        {"another profile left, quit", false, false},
        {"another profile left, exit button", false, true},
        {"the last profile, quit at the prompt", true, false},
        {"the last profile, exit button", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.lastProfile) {
            annaPlays({});
        } else {
            annaPlays({"Bert"});
        }
        act("bchangeprofile");
        deleteChosenProfile();
        EXPECT_TRUE(ProfileList::listedName(store(), "Anna").isEmpty());
        EXPECT_EQ(prompt().visible(), c.lastProfile);
        if (c.byExitButton) {
            act("bexit");
        } else {
            canvas().CleanUpForExit();
        }
        EXPECT_TRUE(ProfileList::listedName(store(), "Anna").isEmpty());
        EXPECT_FALSE(recordStored("Anna"));
        EXPECT_EQ(lastUsed(), "");
    }
}

TEST_F(DispatcherProfiles, AProfileMadeAgainUnderADeletedNameStartsAfresh) {
    annaPlays({"Bert"});
    act("bchangeprofile");
    deleteChosenProfile();
    pressChild("profilelist", "new");
    ASSERT_TRUE(prompt().visible());
    type("Anna");
    game().key(13);
    ASSERT_EQ(current(), "Anna");
    EXPECT_EQ(profile().coins, 0u);
    EXPECT_EQ(profile().challengeRecords[0][2].bestResult, 0);
    canvas().initializeUserData();
    ASSERT_TRUE(canvas().ReadProfileData());
    EXPECT_EQ(profile().coins, 0u) << "the fresh record is the one saved";
}

TEST_F(DispatcherProfiles, TheLinksOpenOnlyWebPagesAndTheFirstNotWhileTheMenuFadesIn) {
    act("upsellQW");
    act("upsellTumbelo");
    EXPECT_TRUE(g_opened.empty()) << "no page is set";

    store().setStringOption("VISITURL", "https://example.org/maker");
    store().setStringOption("VISITURL2", "https://example.org/game");
    canvas().startMenu->fadeIn();
    game().step();
    act("upsellQW");
    act("upsellTumbelo");
    EXPECT_EQ(g_opened, (std::vector<std::string>{"https://example.org/game"}))
        << "the game's page at any time, the maker's not during the fade";

    game().step(40);
    ASSERT_EQ(canvas().startMenu->getAlpha(), 128);
    struct Case {
        const char* setting;
        const char* opened;  // null: nothing opens
    };
    const Case cases[] = {
        {"https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"www.example.org", "http://www.example.org"},
        // Without a scheme it is a web address: of a host named javascript.
        {"javascript:alert(1)", "http://javascript:alert(1)"},
        {"file:///etc/passwd", nullptr},
        {"ftp://example.org/", nullptr},
        {"https://", nullptr},
        {"https://example.org/$(reboot) x", nullptr},
    };
    for (const Case& c : cases) {
        g_opened.clear();
        store().setStringOption("VISITURL", c.setting);
        act("upsellQW");
        if (c.opened) {
            EXPECT_EQ(g_opened, std::vector<std::string>{c.opened}) << c.setting;
        } else {
            EXPECT_TRUE(g_opened.empty()) << c.setting;
        }
    }
}

TEST_F(DispatcherProfiles, TheExitRemembersTheWindowAndAsksToQuit) {
    store().setIntOption("FULLSCREEN", 1);
    act("BEXIT");
    EXPECT_EQ(store().getIntOption("FULLSCREEN", -1), 0) << "windowed";
    EXPECT_EQ(game().quitRequests(), 1);
}

}  // namespace
