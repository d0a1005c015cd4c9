/*
 * Checks the profile list dialog against a real preferences store: choosing, adding, deleting and
 * scrolling, and the rules for names. ListScreen writes the wanted profiles to the store, binds
 * the buttons and the nested delete confirmation, and puts the list on a canvas that records
 * actions. Tests press buttons by name, then compare what the dialog shows with what the store
 * holds, since the two must agree after each change. Deleting takes two presses, one to open the
 * confirmation and one inside it.
 */
#include "game/frontend/ProfileList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/NewFontSprite.h"
#include "engine/PreferencesDomain.h"
#include "engine/User.h"
#include "engine/tests/StoreFolder.h"
#include "game/frontend/tests/ProfileOptionsFixtures.h"

using frontend_fixtures::makeButton;
using frontend_fixtures::makeDialog;
using frontend_fixtures::RecordingCanvas;
using frontend_fixtures::SubFile;
using lang::Ref;
using sprite::ButtonSprite;

namespace {

// The list's place on the canvas. The confirmation is a child of the list, so its own position
// below counts from the list's corner.
constexpr int kListX = 100, kListY = 50;
constexpr int kConfirmX = 40, kConfirmY = 140;

// The list as its sub-file builds it, over a store holding the given profiles (in that order), shown
// on a canvas whose dispatcher writes down what reaches it.
struct ListScreen {
    // The profiles must be in the store before setUser hands it to the list, and the children
    // bound before setData. The current name comes after the user, so that it can be matched
    // against the stored names.
    explicit ListScreen(std::vector<std::string> profiles, const char* current = "") {
        // A profile exists through a key made of its name and a trailing backslash; the value
        // stays empty.
        for (const std::string& p : profiles) user->setStringOption(lang::String(p.c_str()) + "\\", "");
        SubFile sub;
        // Button names count from 1 while rowName counts from 0. The rows are built at 0, 0
        // because the list places them itself.
        for (int i = 1; i <= ProfileList::kRows; ++i)
            sub.put(*list, ("bprofilename" + std::to_string(i)).c_str(), makeButton(0, 0, 300, 40).get());
        sub.put(*list, "accept", makeButton(40, 400, 150, 44).get());
        sub.put(*list, "new", makeButton(40, 320, 150, 44).get());
        sub.put(*list, "delete", makeButton(230, 320, 150, 44).get());
        sub.put(*list, "bsup", makeButton(370, 90, 40, 40).get());
        sub.put(*list, "bsdown", makeButton(370, 250, 40, 40).get());
        sub.put(*list, "message", Ref<sprite::NewFontSprite>::adopt(new sprite::NewFontSprite).get());
        // The confirmation has its own children and name table, and is complete and hidden before
        // it goes into the list as a single child.
        SubFile confirmFile;
        confirmFile.put(*confirm, "deleteProfile", makeButton(20, 100, 140, 44).get());
        confirmFile.put(*confirm, "cancelDelete", makeButton(180, 100, 140, 44).get());
        confirm->setData(confirmFile);
        confirm->show(false);
        sub.put(*list, "profileConfirm", confirm.get());
        // The first number is the top of the first row and the second its left edge: the layout
        // test finds that row at x 60, y 90.
        sub.setNumbers({90, 60, 0, 0});
        list->setData(sub);
        list->setUser(user.get());
        list->setCurrentProfile(current);
        canvas.addDialog("profilelist", *list);
    }

    // Names the list does not know are looked up in the confirmation, so one helper serves both
    // dialogs. A name unknown to both gives null, which the callers do not expect.
    ButtonSprite* button(const char* name) {
        sprite::DialogSprite* owner = list->getSpriteBase(name) ? list.get() : confirm.get();
        return dynamic_cast<ButtonSprite*>(owner->getSpriteBase(name));
    }
    // A press on the centre of a button of the list or of its confirmation; the action reaching the
    // canvas, or "-" when none did.
    std::string press(const char* name) {
        ButtonSprite* b = button(name);
        // The same test as in button(), here to decide whether the confirmation's offset is added.
        // For "deleteProfile" the press lands at x 100 + 40 + 20 + 70 = 230 and y 50 + 140 + 100 +
        // 22 = 312.
        const bool inConfirm = list->getSpriteBase(name) == nullptr;
        const int x = kListX + (inConfirm ? kConfirmX : 0) + b->getX() + b->getWidth() / 2;
        const int y = kListY + (inConfirm ? kConfirmY : 0) + b->getY() + b->getHeight() / 2;
        // Forgets earlier actions, so that the result can only come from this press.
        canvas.actions.clear();
        canvas.press(x, y);
        return canvas.actions.empty() ? "-" : canvas.actions.back();
    }
    std::vector<std::string> rows() {
        std::vector<std::string> shown;
        for (int i = 0; i < ProfileList::kRows; ++i) {
            // A row without a profile has an empty name and is left out, so the result is as long
            // as the number of names in view.
            const lang::String name = list->rowName(i);
            if (!name.isEmpty()) shown.push_back(name.c_str());
        }
        return shown;
    }
    // The profiles as the store has them, independent of what the list last read. Plain options
    // such as "MRUHSNAME" do not appear among the sub-keys.
    std::vector<std::string> stored() {
        lang::StringArray names;
        user->getSubKeys(names);
        std::vector<std::string> out;
        for (int i = 0; i < names.length; ++i) {
            out.push_back(names.get(i)->c_str());
            // The text has been copied by now; the string itself may not outlive this release.
            names.get(i)->release();
        }
        return out;
    }
    // The chosen row also counts as not enabled, because it is shown with the disabled look.
    bool enabled(const char* name) { return button(name)->getState() != ButtonSprite::BUTTON_DISABLED; }

    // The store's folder comes first, so that it is there before the user opens it and is still
    // there when the user is destroyed.
    StoreFolder folder;
    Ref<sprite::User> user = folder.open();
    RecordingCanvas canvas;
    Ref<ProfileList> list = makeDialog<ProfileList>(kListX, kListY, 420, 470);
    Ref<sprite::DialogSprite> confirm = makeDialog<sprite::DialogSprite>(kConfirmX, kConfirmY, 340, 170);
};

}  // namespace

// Each case builds a fresh screen, runs one act and then checks the same set of facts: action,
// rows, store, choice, last used name and button states.
TEST(ProfileList, operations) {
    struct Case {
        const char* name;
        std::vector<std::string> profiles;
        const char* current;
        const char* lastUsed;                         // "MRUHSNAME" before
        // A case that sends nothing returns "-" itself, and the adding cases return the name as
        // addProfile left it.
        std::function<std::string(ListScreen&)> act;  // the last action that reached the canvas
        std::string action;
        std::vector<std::string> rows;
        std::string chosen;
        std::string lastUsedAfter;
    };
    const Case cases[] = {
        {"no profile: new asks for the first",
         {},
         "",
         "",
         [](ListScreen& s) { return s.press("new"); },
         "addfirstprofile",
         {},
         "",
         ""},
        {"new with profiles asks for another",
         {"Ann"},
         "Ann",
         "Ann",
         [](ListScreen& s) { return s.press("new"); },
         "addnewprofile",
         {"Ann"},
         "Ann",
         "Ann"},
        {"an empty choice takes the first row",
         {"Ann", "Bob"},
         "",
         "",
         [](ListScreen&) { return std::string("-"); },
         "-",
         {"Ann", "Bob"},
         "Ann",
         ""},
        {"a row chooses, accept sends it",
         {"Ann", "Bob", "Cy"},
         "Ann",
         "Ann",
         [](ListScreen& s) {
             // Choosing a row and accepting leave "MRUHSNAME" as it was: the choice travels in the
             // action, "profilechosen" followed by "Cy".
             s.press("bprofilename3");
             return s.press("accept");
         },
         "profilechosenCy",
         {"Ann", "Bob", "Cy"},
         "Cy",
         "Ann"},
        {"the current profile in another case is found",
         {"Ann", "Bob"},
         "BOB",
         "Bob",
         [](ListScreen& s) { return s.press("accept"); },
         "profilechosenBob",
         {"Ann", "Bob"},
         "Bob",
         "Bob"},
        {"a name added in another case opens the stored one",
         {"Bob"},
         "Bob",
         "Bob",
         [](ListScreen& s) {
             // addProfile changes its argument: it succeeds for a name stored in another case and
             // writes that spelling back, so "bOB" comes out as "Bob" and no second profile
             // appears.
             lang::String name("bOB");
             EXPECT_TRUE(s.list->addProfile(name));
             s.list->update();
             return std::string(name.c_str());
         },
         "Bob",
         {"Bob"},
         "Bob",
         "Bob"},
        {"a new name is stored and listed",
         {"Bob"},
         "Bob",
         "Bob",
         [](ListScreen& s) {
             lang::String name("Zed");
             EXPECT_TRUE(s.list->addProfile(name));
             // Adding writes to the store; update() then brings the rows in line with it. The
             // choice stays on "Bob".
             s.list->update();
             return std::string(name.c_str());
         },
         "Zed",
         {"Bob", "Zed"},
         "Bob",
         "Bob"},
        {"refused names store nothing",
         {"Bob"},
         "Bob",
         "Bob",
         [](ListScreen& s) {
             // A backslash would be taken as the end of the profile's name within a key, and
             // "Eightchr" is one character over the limit of seven.
             for (const char* bad : {"", " Bob", "Bob ", ".", "..", "a\\b", "Eightchr"}) {
                 lang::String name(bad);
                 EXPECT_FALSE(s.list->addProfile(name)) << bad;
             }
             s.list->update();
             return std::string("-");
         },
         "-",
         {"Bob"},
         "Bob",
         "Bob"},
        {"deleting another profile keeps the last used",
         {"Ann", "Bob"},
         "Bob",
         "Ann",
         [](ListScreen& s) {
             // Bob, the chosen one, goes, so the choice falls to Ann. The last used name is Ann
             // too and has to survive.
             s.press("delete");
             return s.press("deleteProfile");
         },
         "deleteProfile",
         {"Ann"},
         "Ann",
         "Ann"},
        {"deleting the last used empties it, in any case",
         {"Ann", "Bob"},
         "Ann",
         "ANN",
         [](ListScreen& s) {
             // The last used name differs from the stored one in case, "ANN" against "Ann", and
             // must still be recognised as the deleted profile.
             s.press("delete");
             return s.press("deleteProfile");
         },
         "deleteProfile",
         {"Bob"},
         "Bob",
         ""},
        {"deleting the last profile asks for a first one",
         {"Ann"},
         "Ann",
         "Ann",
         [](ListScreen& s) {
             // With no profile left, the canvas gets "addfirstprofile" in place of
             // "deleteProfile", the same request that "new" makes on an empty list.
             s.press("delete");
             return s.press("deleteProfile");
         },
         "addfirstprofile",
         {},
         "",
         ""},
        {"cancelling the deletion keeps the profile",
         {"Ann", "Bob"},
         "Bob",
         "Bob",
         [](ListScreen& s) {
             s.press("delete");
             EXPECT_TRUE(s.confirm->visible());
             s.press("cancelDelete");
             EXPECT_FALSE(s.confirm->visible());
             // Accept works again only if the confirmation no longer takes the presses, so this
             // also proves that the list is back in charge.
             return s.press("accept");
         },
         "profilechosenBob",
         {"Ann", "Bob"},
         "Bob",
         "Bob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListScreen s(c.profiles, c.current);
        // Written after the list is set up, so the choice made at the start cannot come from it;
        // it has to be there before the act, which may empty it.
        s.user->setStringOption("MRUHSNAME", c.lastUsed);
        EXPECT_EQ(c.act(s), c.action);
        EXPECT_EQ(s.rows(), c.rows);
        // Rows and store can be compared directly because no case has more profiles than the five
        // rows show.
        EXPECT_EQ(s.stored(), c.rows);
        EXPECT_STREQ(s.list->getChosenName().c_str(), c.chosen.c_str());
        // The "?" fallback tells a missing key from one with an empty value; emptying the last
        // used name must leave the key in place.
        EXPECT_STREQ(s.user->getStringOption("MRUHSNAME", "?").c_str(), c.lastUsedAfter.c_str());
        // Without a choice there is nothing to accept or delete, so both buttons follow it.
        const bool choice = !c.chosen.empty();
        EXPECT_EQ(s.enabled("accept"), choice);
        EXPECT_EQ(s.enabled("delete"), choice);
        // The chosen row wears the disabled look; every other shown row can be pressed.
        for (int i = 0; i < static_cast<int>(c.rows.size()); ++i) {
            const bool chosenRow = c.rows[static_cast<size_t>(i)] == c.chosen;
            EXPECT_EQ(s.enabled(("bprofilename" + std::to_string(i + 1)).c_str()), !chosenRow) << i;
        }
    }
}

TEST(ProfileList, acceptFadesTheListOutAndAPressOutsideIsSwallowed) {
    ListScreen s({"Ann"}, "Ann");
    // Left of and above the list, whose corner is at 100, 50. The list is modal, so the press does
    // not get past it.
    s.canvas.press(10, 10);
    // Down and up together give one action. This has to be an ASSERT because the next line reads
    // element 0.
    ASSERT_EQ(s.canvas.actions.size(), 1u);
    EXPECT_EQ(s.canvas.actions[0], "") << "swallowed: no action";
    EXPECT_EQ(s.press("accept"), "profilechosenAnn");
    EXPECT_TRUE(s.list->fadingOut());
}

TEST(ProfileList, rowsAreLaidOutTouchingAndTheirTextsCentred) {
    ListScreen s({"Ann", "Bob"});
    for (int i = 0; i < ProfileList::kRows; ++i) {
        ButtonSprite* row = s.button(("bprofilename" + std::to_string(i + 1)).c_str());
        EXPECT_EQ(row->getX(), 60);
        // The step equals the button height of 40, so rows touch without a gap: the third begins
        // at 90 + 80 = 170, where the second ends.
        EXPECT_EQ(row->getY(), 90 + i * 40);
        // Rows without a profile are laid out all the same, but stay hidden.
        EXPECT_EQ(row->visible(), i < 2) << i;
    }
    // The row texts are the dialog's last children, centred on the rows.
    for (int i = 0; i < ProfileList::kRows; ++i) {
        auto* text = dynamic_cast<sprite::NewFontSprite*>(
            s.list->elementAt(s.list->getChildCount() - ProfileList::kRows + i));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getAlignment(), 1);
        // The row's left edge plus half its width of 300. With centred alignment the text's x is
        // its middle, not its left end.
        EXPECT_EQ(text->getX(), 60 + 150);
        EXPECT_EQ(text->getY(), 90 + i * 40 - 2);
    }
}

// Seven profiles: five rows show, and a held scroll button moves once on the press, waits ten
// frames, then one row a frame until the last name is in view.
TEST(ProfileList, heldScrollButtonRepeatsAfterTenFrames) {
    // Seven names over five rows allow offsets from 0 to 7 - 5 = 2.
    ListScreen s({"P1", "P2", "P3", "P4", "P5", "P6", "P7"});
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5"}));
    EXPECT_FALSE(s.enabled("bsup"));
    EXPECT_TRUE(s.enabled("bsdown"));

    ButtonSprite* down = s.button("bsdown");
    // Just the button going down, since press() would release it at once and there would be no
    // hold to repeat.
    s.canvas.route(*fixtures::inputEvent(window::Event::MOUSE_DOWN, kListX + down->getX() + 5,
                                         kListY + down->getY() + 5));
    EXPECT_EQ(s.list->getScrollOffset(), 1);
    EXPECT_TRUE(s.enabled("bsup"));
    EXPECT_TRUE(s.enabled("bsdown"));
    fixtures::Stepper frames(*s.list);
    // The delay frames pass without a move; the frame after them makes the first repeat.
    for (int i = 0; i < ProfileList::kScrollRepeatDelay; ++i) frames.step();
    EXPECT_EQ(s.list->getScrollOffset(), 1);
    frames.step();
    EXPECT_EQ(s.list->getScrollOffset(), 2);
    // Offset 2 is the furthest, so down is disabled although the pointer still holds it.
    EXPECT_FALSE(s.enabled("bsdown"));
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"P3", "P4", "P5", "P6", "P7"}));
    frames.step();
    EXPECT_EQ(s.list->getScrollOffset(), 2) << "stops at the last name";
    // The release falls outside the button and the list, and has to end the hold even so.
    s.canvas.route(*fixtures::inputEvent(window::Event::MOUSE_UP, 0, 0));

    // Released: no more scrolling. Up scrolls back; deleting a name shrinks the offset to fit.
    EXPECT_EQ(s.press("bsup"), "bsup");
    // Twenty frames are well past the delay of ten; a hold still running would have scrolled on to
    // 0.
    for (int i = 0; i < 20; ++i) frames.step();
    EXPECT_EQ(s.list->getScrollOffset(), 1);
    // At offset 1 the fifth row shows the sixth name, P6.
    s.press("bprofilename5");
    EXPECT_STREQ(s.list->getChosenName().c_str(), "P6");
    s.press("delete");
    s.press("deleteProfile");
    // Six names are left, so the largest offset is 6 - 5 = 1 and the present one still fits.
    EXPECT_EQ(s.list->getScrollOffset(), 1);
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"P2", "P3", "P4", "P5", "P7"}));
    // The choice falls to the first row in view, P2 at offset 1, and not to P1, the first name in
    // the store.
    EXPECT_STREQ(s.list->getChosenName().c_str(), "P2") << "the first shown row";
}

// A deleted profile leaves not one key of its own, in any letter case, and takes no option or other
// profile with it.
TEST(ProfileList, deletingAProfileRemovesEveryKeyOfItAndNothingElse) {
    // One name is the beginning of the other, so a deletion that matched "Bob" without the
    // backslash would take Bobby's keys along.
    ListScreen s({"Bob", "Bobby"}, "Bob");
    sprite::User& u = *s.user;
    lang::ByteArray record;
    record.setSize(4);
    u.setDataOption("Bob\\userdata", record);
    u.setIntOption("Bob\\trad_maxLevel", 7);
    // Written in lower case on purpose: the key belongs to Bob all the same and must go with him.
    u.setStringOption("bob\\PUZZLESCORE1", "120");
    u.setIntOption("Bobby\\trad_maxLevel", 3);
    u.setIntOption("Bob", 1);  // an option that happens to be called like the profile
    u.setIntOption("DIFFICULTY", 2);
    u.setStringOption("MRUHSNAME", "Bob");

    s.press("delete");
    EXPECT_EQ(s.press("deleteProfile"), "deleteProfile");

    EXPECT_EQ(s.stored(), (std::vector<std::string>{"Bobby"}));
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"Bobby"}));
    // Reads the stored keys directly from the same folder, so a leftover that the list or
    // getSubKeys would not show is still found.
    sprite::PreferencesDomain domain(s.folder.path(), "quenwick.TumbeloIV");
    std::vector<std::string> keys;
    for (const lang::String& key : domain.keys()) keys.push_back(key.c_str());
    // The keys come in the order they were first written, hence Bobby's before "Bob". "MRUHSNAME"
    // stays as a key and loses only its value.
    EXPECT_EQ(keys, (std::vector<std::string>{"Bobby\\", "Bobby\\trad_maxLevel", "Bob", "DIFFICULTY",
                                              "MRUHSNAME"}));
    EXPECT_STREQ(u.getStringOption("MRUHSNAME", "?").c_str(), "");
    EXPECT_EQ(u.getIntOption("Bob", 0), 1);
    EXPECT_EQ(u.getIntOption("DIFFICULTY", 0), 2);
}

// The edges of each rule: seven characters pass and eight do not, a lone blank counts as a blank
// at the edge and not as empty, and "..." is allowed although "." and ".." are reserved.
TEST(ProfileList, nameRules) {
    const struct {
        const char* name;
        ProfileList::NameCheck check;
    } cases[] = {
        {"Ann", ProfileList::NAME_OK},
        {"A b-c.", ProfileList::NAME_OK},
        {"\xC9lodie", ProfileList::NAME_OK},
        {"1234567", ProfileList::NAME_OK},
        {"", ProfileList::NAME_EMPTY},
        {"Eightchr", ProfileList::NAME_TOO_LONG},
        {" Ann", ProfileList::NAME_BLANK_AT_EDGE},
        {"Ann ", ProfileList::NAME_BLANK_AT_EDGE},
        {" ", ProfileList::NAME_BLANK_AT_EDGE},
        {".", ProfileList::NAME_RESERVED},
        {"..", ProfileList::NAME_RESERVED},
        {"...", ProfileList::NAME_OK},
        {"a\\b", ProfileList::NAME_BAD_CHARACTER},
        {"a/b", ProfileList::NAME_BAD_CHARACTER},
    };
    for (const auto& c : cases) EXPECT_EQ(ProfileList::checkName(c.name), c.check) << c.name;
}
