/*
 * Checks the options, profiles and credits that User keeps in a preferences file, one per domain.
 * Most tests write through one User and then read through another opened on the same folder, or
 * list the raw keys, so that a value held only in memory cannot pass. Profiles are not stored as
 * such: they are groups of keys that share the text before a backslash, and listing and deleting
 * them work on that text alone.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "corelib/platform/Platform.h"
#include "engine/PreferencesDomain.h"
#include "engine/User.h"
#include "engine/tests/StoreFolder.h"

using lang::ByteArray;
using lang::Ref;
using lang::String;
using sprite::PreferencesDomain;
using sprite::User;

namespace {

// Returns the given names followed by those that getSubKeys appends. The array holds plain
// pointers, so each text is copied out before its String is released here.
std::vector<std::string> profileNames(User& user, std::vector<const char*> already = {}) {
    lang::StringArray names;
    for (const char* name : already) {
        names.setSize(names.length + 1);
        names.set(names.length - 1, new String(name));
    }
    user.getSubKeys(names);
    std::vector<std::string> result;
    for (int i = 0; i < names.length; ++i) {
        result.emplace_back(names.get(i)->view());
        names.get(i)->release();
    }
    return result;
}

// Lists the full keys, prefix included, in the order the store gives them; the tests compare that
// order too.
std::vector<std::string> storedKeys(const StoreFolder& folder, const char* domain = "quenwick.TumbeloIV") {
    auto stored = Ref<PreferencesDomain>::adopt(new PreferencesDomain(folder.path(), domain));
    std::vector<std::string> result;
    for (const String& key : stored->keys()) result.emplace_back(key.view());
    return result;
}

}  // namespace

// The part before the backslash names the domain, and the rest becomes a prefix for each key. With
// nothing after the backslash there is no prefix.
TEST(UserOptions, OptionsNameGivesDomainAndKeyPrefix) {
    struct Case {
        const char* optionsName;
        const char* domain;
        const char* storedKey;
    };
    const Case cases[] = {
        {"TumbeloIV", "quenwick.TumbeloIV", "FULLSCREEN"},
        {"Game\\Sub", "quenwick.Game", "Sub\\FULLSCREEN"},
        {"Game\\", "quenwick.Game", "FULLSCREEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.optionsName);
        StoreFolder folder;
        // This User is gone at the end of the statement, so the value read back below comes from
        // the file.
        folder.open(c.optionsName)->setIntOption("FULLSCREEN", 7);
        EXPECT_TRUE(std::filesystem::exists(PreferencesDomain::fileFor(folder.path(), c.domain)));
        EXPECT_EQ(storedKeys(folder, c.domain), std::vector<std::string>{c.storedKey});
        EXPECT_EQ(folder.open(c.optionsName)->getIntOption("FULLSCREEN", 0), 7);
    }
}

TEST(UserOptions, ReadsAreTypedAndFallBackToTheDefault) {
    StoreFolder folder;
    auto user = folder.open();
    user->setIntOption("number", 42);
    user->setStringOption("text", "hello");
    ByteArray bytes(3);
    bytes[0] = 0;
    bytes[1] = 0xFF;
    bytes[2] = 7;
    user->setDataOption("bytes", bytes);
    user->setDataOption("empty", ByteArray());

    EXPECT_EQ(user->getIntOption("number", -1), 42);
    // Reads do not convert: a value of another type counts as missing and gives the default.
    EXPECT_EQ(user->getIntOption("text", -1), -1);
    EXPECT_EQ(user->getIntOption("bytes", -1), -1);
    EXPECT_EQ(user->getIntOption("missing", -1), -1);
    EXPECT_EQ(user->getStringOption("text", "none"), "hello");
    EXPECT_EQ(user->getStringOption("number", "none"), "none");
    EXPECT_EQ(user->getStringOption("missing", "none"), "none");

    ByteArray read(5);
    read[0] = 99;
    // A failed read leaves the array alone, so it keeps its length of 5 and the 99. A successful
    // one sets the length to that of the stored data.
    EXPECT_FALSE(user->getDataOption("text", read));
    EXPECT_FALSE(user->getLargeDataOption("missing", read));
    EXPECT_EQ(read.length, 5);
    EXPECT_EQ(read[0], 99);
    ASSERT_TRUE(user->getLargeDataOption("bytes", read));
    ASSERT_EQ(read.length, 3);
    EXPECT_EQ(read[1], 0xFF);
    EXPECT_EQ(read[2], 7);
    // Stored data of length 0 is still found, unlike a missing key.
    EXPECT_TRUE(user->getDataOption("empty", read));
    EXPECT_EQ(read.length, 0);

    // A key keeps the type of its latest write.
    user->setStringOption("number", "now text");
    EXPECT_EQ(user->getIntOption("number", -1), -1);
    EXPECT_EQ(user->getStringOption("number", ""), "now text");
}

TEST(UserOptions, StringsKeepCodePageBytesAndAreCutTo255) {
    StoreFolder folder;
    String every;
    // Starts at 1 because 0 would end the string. That gives exactly 255 characters, the longest
    // text that is kept whole.
    for (int c = 1; c < 256; ++c) every.append(static_cast<char>(c));
    String longText;
    for (int i = 0; i < 300; ++i) longText.append(static_cast<char>('a' + i % 26));
    {
        auto user = folder.open();
        user->setStringOption("every", every);
        user->setStringOption("long", longText);
        user->setStringOption("caf\xE9\\name", "\x80 caf\xE9");
        EXPECT_EQ(user->getStringOption("every", "").length(), 255);
        EXPECT_EQ(user->getStringOption("long", ""), longText.substring(0, 255));
        // The limit holds for the default as well, so callers never get more than 255 characters.
        EXPECT_EQ(user->getStringOption("missing", longText), longText.substring(0, 255));
    }
    auto user = folder.open();
    // This needs a reversible mapping for all 255 codes, including the few to which Windows-1252
    // assigns no character.
    EXPECT_EQ(user->getStringOption("every", ""), every);
    EXPECT_EQ(user->getStringOption("caf\xE9\\name", ""), "\x80 caf\xE9");

    // The file holds UTF-8, so other tools read the same text.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(PreferencesDomain::fileFor(folder.path(), "quenwick.TumbeloIV").c_str(), &db),
              SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &select, nullptr),
              SQLITE_OK);
    // Keys are converted like values: byte E9 becomes C3 A9. In the value, 80 is the euro sign, E2
    // 82 AC.
    sqlite3_bind_text(select, 1, "caf\xC3\xA9\\name", -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)), "\xE2\x82\xAC caf\xC3\xA9");
    // Comes after the comparison, since finalizing ends the life of the column text, and before
    // closing, since SQLite refuses to close while a statement is open.
    sqlite3_finalize(select);
    sqlite3_close(db);
}

TEST(UserOptions, OverridesFileWinsOverStoredValues) {
    StoreFolder folder;
    StoreFolder resources;
    // Covers a comment, an integer, a quoted text with quotes inside and a CRLF ending, a key with
    // a prefix, and a fifth line without an equals sign.
    resources.write("overrides.ini",
                    "; forced by the installer\n"
                    "FULLSCREEN = 0\n"
                    "MRUHSNAME = \"Ann \"Zed\"\"\r\n"
                    "Sub\\VOLUMEFX = 64\n"
                    "broken line\n");
    // Capturing has to surround the opening, because that is when the file is read and the bad
    // line reported.
    testing::internal::CaptureStderr();
    auto user = folder.open("TumbeloIV", resources.path());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("overrides.ini:5"), std::string::npos) << errors;

    user->setIntOption("FULLSCREEN", 1);
    user->setStringOption("MRUHSNAME", "Other");
    EXPECT_EQ(user->getIntOption("FULLSCREEN", 5), 0);
    // Only the outer pair of quotes is removed, and the carriage return does not become part of
    // the text.
    EXPECT_EQ(user->getStringOption("MRUHSNAME", ""), "Ann \"Zed\"");
    // An integer override does not stand for a string, nor the other way round.
    EXPECT_EQ(user->getStringOption("FULLSCREEN", "none"), "none");
    EXPECT_EQ(user->getIntOption("MRUHSNAME", -1), -1);
    // Overrides name full keys.
    EXPECT_EQ(user->getIntOption("VOLUMEFX", 128), 128);
    // With the prefix Sub the short name leads to the full key Sub\\VOLUMEFX, which the User above
    // did not reach.
    auto sub = folder.open("TumbeloIV\\Sub", resources.path());
    EXPECT_EQ(sub->getIntOption("VOLUMEFX", 128), 64);
}

TEST(UserOptions, ProfileNamesAreListedOnceInFirstWrittenCase) {
    StoreFolder folder;
    auto user = folder.open();
    user->setStringOption("Bob\\", "");
    user->setIntOption("FULLSCREEN", 1);
    user->setIntOption("bob\\trad_maxLevel", 5);
    user->setStringOption("Ann\\", "");
    user->setIntOption("\\odd", 1);
    user->setStringOption("BOB\\", "");
    user->setIntOption("Cy\\x\\y", 1);

    // A name is the text before the first backslash, so Cy\\x\\y gives Cy. FULLSCREEN has no
    // backslash and \\odd has nothing before it, so neither gives a name.
    EXPECT_EQ(profileNames(*user), (std::vector<std::string>{"Bob", "Ann", "Cy"}));
    // Names already in the array count as well: ann stays as it is and Ann is not added.
    EXPECT_EQ(profileNames(*user, {"ann"}), (std::vector<std::string>{"ann", "Bob", "Cy"}));
}

TEST(UserOptions, DeletingAMarkerRemovesTheWholeProfileOnly) {
    StoreFolder folder;
    auto user = folder.open();
    for (const char* key : {"Bob\\", "BOB\\userdata", "bob\\trad_maxLevel", "Bobby\\", "Ann\\", "Ann\\Bob\\",
                            "Bob", "fullscreen\\", "FULLSCREEN"}) {
        user->setIntOption(key, 1);
    }

    user->deleteOption("bob\\");
    EXPECT_EQ(storedKeys(folder), (std::vector<std::string>{"Bobby\\", "Ann\\", "Ann\\Bob\\", "Bob",
                                                            "fullscreen\\", "FULLSCREEN"}));

    // A plain key removes that key alone, even when a profile has its name.
    user->deleteOption("FULLSCREEN");
    user->deleteOption("Bob");
    user->deleteOption("Ann\\Bob\\");
    EXPECT_EQ(storedKeys(folder), (std::vector<std::string>{"Bobby\\", "Ann\\", "fullscreen\\"}));
    EXPECT_EQ(profileNames(*user), (std::vector<std::string>{"Bobby", "Ann", "fullscreen"}));
}

TEST(UserOptions, DeletingAMarkerStaysInsideTheKeyPrefix) {
    StoreFolder folder;
    auto plain = folder.open("Game");
    plain->setIntOption("Bob\\level", 1);
    // Both Users write to the same domain file and differ only in the prefix.
    auto sub = folder.open("Game\\Sub");
    sub->setIntOption("Bob\\", 1);
    sub->setIntOption("bob\\level", 2);
    sub->deleteOption("Bob\\");
    EXPECT_EQ(storedKeys(folder, "quenwick.Game"), std::vector<std::string>{"Bob\\level"});
}

TEST(UserOptions, RenamingMovesAValueOfAnyTypeOverTheTarget) {
    StoreFolder folder;
    auto user = folder.open("Game\\Sub");
    ByteArray bytes(3);
    user->setIntOption("n", 7);
    user->setStringOption("s", "text");
    user->setDataOption("b", bytes);
    // Occupies the target with a value of another type, so the rename of b has to replace both
    // value and type.
    user->setStringOption("b.old", "an older copy");
    for (const char* key : {"n", "s", "b"}) EXPECT_TRUE(user->renameOption(key, String(key) + ".old")) << key;
    EXPECT_FALSE(user->renameOption("missing", "missing.old"));
    EXPECT_EQ(storedKeys(folder, "quenwick.Game"),
              (std::vector<std::string>{"Sub\\n.old", "Sub\\s.old", "Sub\\b.old"}));
    EXPECT_EQ(user->getIntOption("n.old", 0), 7);
    EXPECT_STREQ(user->getStringOption("s.old", "").c_str(), "text");
    ByteArray moved;
    // Succeeds only if the type moved along, since a text is refused here.
    EXPECT_TRUE(user->getDataOption("b.old", moved));
    EXPECT_EQ(moved.length, 3);
}

TEST(UserOptions, StoreBeforeLoadOptionsKeepsNothing) {
    StoreFolder folder;
    // Built directly rather than through the folder's open, so no store is attached: writes are
    // dropped, reads give the default, and no file appears.
    User user(folder.path(), "");
    user.setIntOption("x", 3);
    EXPECT_EQ(user.getIntOption("x", 9), 9);
    EXPECT_EQ(user.saveHighScore("Ann", "M0", 1, 100, 0), -1);
    EXPECT_EQ(user.getHighScoreScore("M0", 0), -1);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(UserOptions, FontNameOptionSetsTheDefaultFamily) {
    StoreFolder folder;
    const std::string before = platform_independent::FontName();
    folder.open()->setStringOption("fontName", "DejaVu Serif");
    // The option takes effect on opening, so the first User, which wrote it, is not enough.
    folder.open();
    EXPECT_EQ(platform_independent::FontName(), "DejaVu Serif");
    // The family is shared by the whole process, so it is put back for later tests. EXPECT_EQ does
    // not stop, so this runs even after a mismatch.
    platform_independent::SetFontName(before.c_str());
}

TEST(UserOptions, ClassAnswers) {
    User user("", "");
    EXPECT_STREQ(user.classname(), "User");
    EXPECT_TRUE(user.typeof("User"));
    EXPECT_TRUE(user.typeof("Object"));
    EXPECT_FALSE(user.typeof("Vector"));
    EXPECT_EQ(user.getObjectInstance("anything"), nullptr);
}

TEST(UserCredits, EveryChangeIsStoredAtOnce) {
    StoreFolder folder;
    auto user = folder.open();
    // On a new store this getter reports 0 and changes nothing, while getCredits finds the balance
    // empty, sets it to 500000 and stores that.
    EXPECT_EQ(user->getCreditsWithoutResetting(), 0);
    EXPECT_EQ(user->getCredits(), 500000);
    EXPECT_EQ(user->getCreditsWithoutResetting(), 500000);
    EXPECT_EQ(folder.open()->getIntOption("CREDITS", -1), 500000);

    EXPECT_EQ(user->addCredits(250), 500250);
    EXPECT_EQ(folder.open()->getCreditsWithoutResetting(), 500250);
    EXPECT_EQ(user->deductCredits(500250), 0);
    // 0 is stored too: the next run must not find the old balance.
    EXPECT_EQ(folder.open()->getCreditsWithoutResetting(), 0);
    // The balance may go below 0; it is not held at zero.
    EXPECT_EQ(user->deductCredits(10), -10);
    user->resetCredits();
    EXPECT_EQ(folder.open()->getCreditsWithoutResetting(), 500000);

    // Sums stop at the limits of int instead of wrapping: 500000 + INT_MAX stays at INT_MAX.
    EXPECT_EQ(user->addCredits(INT_MAX), INT_MAX);
    // Deducting INT_MIN means adding 2147483648, which does not fit in an int, so the amount
    // cannot simply be negated as one.
    EXPECT_EQ(user->deductCredits(INT_MIN), INT_MAX);
    user->deductCredits(INT_MAX);
    // The balance is 0 here, so this gives -INT_MAX, which is INT_MIN + 1; the next deduction
    // stops at INT_MIN.
    EXPECT_EQ(user->deductCredits(INT_MAX), INT_MIN + 1);
    EXPECT_EQ(user->deductCredits(INT_MAX), INT_MIN);
}
