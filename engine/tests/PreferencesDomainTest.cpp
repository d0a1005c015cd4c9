/*
 * Holds the settings store to its behaviour on disk: where files go and under which names, how
 * they are journalled, what happens to a file or folder that cannot be used, and what survives the
 * death of the writing process. Tests that touch the disk write through a user opened on a
 * StoreFolder, then look from outside, through a raw SQLite connection, the bytes of the files or
 * a second open. Standard error is captured around the opens whose message, or silence, is part of
 * the result. The last test forks a writer, kills it and compares what it reported through a pipe
 * with what the store gives back.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/PreferencesDomain.h"
#include "engine/User.h"
#include "engine/tests/StoreFolder.h"

using lang::ByteArray;
using lang::Ref;
using lang::String;
using sprite::PreferencesDomain;
using sprite::User;

namespace {

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> filesIn(const StoreFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, so the names are sorted to make comparisons with a
    // fixed list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Goes straight to SQLite, past the store's own code; opening creates the file if it is not there.
// ASSERT_EQ returns from this helper alone, so the calling test goes on after a failed open.
void runSql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Makes a value that can be recomputed from the round number. Lengths run from 1 to 40 and the
// bytes wrap at 256: blobFor(41) is the two bytes 41 and 42, blobFor(250) is eleven bytes, 250 to
// 255 and then 0 to 4.
ByteArray blobFor(int i) {
    ByteArray bytes(i % 40 + 1);
    for (int k = 0; k < bytes.length; ++k) bytes[k] = static_cast<uint8_t>(i + k);
    return bytes;
}

}  // namespace

TEST(PreferencesDomain, FileNameCannotLeaveTheFolder) {
    EXPECT_EQ(PreferencesDomain::fileFor("/p", "quenwick.TumbeloIV"), "/p/quenwick.TumbeloIV.sqlite3");
    // Slashes and spaces are percent-encoded while dots stay, so ".." remains part of one file
    // name. The single byte E9 comes out as its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(PreferencesDomain::fileFor("/p", "quenwick./../x y\xE9"),
              "/p/quenwick.%2F..%2Fx%20y%C3%A9.sqlite3");
}

TEST(PreferencesDomain, DefaultFolderFollowsXdgConfigHome) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    // The values are copied into strings because a later setenv may invalidate the pointers getenv
    // returned. The environment belongs to the whole process, so it has to be put back for the
    // tests that follow.
    const std::string config = savedConfig ? savedConfig : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(PreferencesDomain::defaultFolder(), "/somewhere/config/quenwick");
    // A relative value is not a valid base folder and is ignored.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(PreferencesDomain::defaultFolder(), "/home/player/.config/quenwick");
    setenv("HOME", home.c_str(), 1);
    // An unset variable and an empty one are different states, hence the separate unsetenv branch.
    if (savedConfig) {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

TEST(PreferencesDomain, RunsInWriteAheadLogMode) {
    StoreFolder folder;
    folder.open()->setIntOption("x", 1);
    sqlite3* db = nullptr;
    // WAL mode is recorded in the database file itself, so an independent connection reports what
    // the store chose.
    ASSERT_EQ(sqlite3_open(PreferencesDomain::fileFor(folder.path(), "quenwick.TumbeloIV").c_str(), &db),
              SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
    sqlite3_close(db);
}

TEST(PreferencesDomain, DamagedFileIsMovedAsideAndAFreshOneStarted) {
    enum class Damage { notADatabase, brokenPages, foreignTable };
    for (const Damage damage : {Damage::notADatabase, Damage::brokenPages, Damage::foreignTable}) {
        SCOPED_TRACE(static_cast<int>(damage));
        StoreFolder folder;
        const std::string file = PreferencesDomain::fileFor(folder.path(), "quenwick.TumbeloIV");
        switch (damage) {
            case Damage::notADatabase:
                // 8192 bytes of 'x' lack the SQLite header, so the file is not a database at all.
                folder.write("quenwick.TumbeloIV.sqlite3", std::string(8192, 'x'));
                break;
            case Damage::brokenPages: {
                {
                    // The inner block ends the user's lifetime before the raw write below. 300
                    // values of 200 characters come to 60000 bytes, enough to reach past the
                    // overwritten range.
                    auto user = folder.open();
                    for (int i = 0; i < 300; ++i) {
                        user->setStringOption(String("key") + i, String(std::string(200, 'v').c_str()));
                    }
                }
                // Opening for both input and output keeps the existing content; output alone would
                // truncate the file.
                std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
                // Bytes 12288 to 28671 are overwritten. The start of the file with its header
                // stays intact, so it still looks like a database and the damage lies deeper in.
                out.seekp(3 * 4096);
                out << std::string(4 * 4096, '\xA5');
                break;
            }
            case Damage::foreignTable:
                // This is a sound SQLite file, but its prefs table has a layout of its own. The
                // store must treat it as damaged too.
                runSql(file, "CREATE TABLE prefs (a, b, c); INSERT INTO prefs VALUES (1, 2, 3);");
                break;
        }
        // Taken before the store opens the file, as that open is what moves it.
        const std::string original = contentOf(file);

        testing::internal::CaptureStderr();
        auto user = folder.open();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("damaged"), std::string::npos) << errors;

        std::string aside;
        for (const std::string& name : filesIn(folder)) {
            // The name after "damaged-" is not fixed, so the file is found by prefix. The log and
            // shared-memory companions are passed over, because the comparison is with the main
            // file.
            if (name.starts_with("quenwick.TumbeloIV.sqlite3.damaged-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                aside = folder.file(name);
            }
        }
        ASSERT_FALSE(aside.empty());
        EXPECT_TRUE(contentOf(aside) == original);

        EXPECT_TRUE(user->settingsWereReset());
        user->setIntOption("after", 5);
        // Opened while the first user still exists, so the value must already be visible to a
        // second reader.
        auto again = folder.open();
        EXPECT_EQ(again->getIntOption("after", 0), 5);
        EXPECT_FALSE(again->settingsWereReset()) << "told once: the fresh file is sound";
    }
}

TEST(PreferencesDomain, UnusableFolderKeepsSettingsInMemory) {
    StoreFolder folder;
    folder.write("plain-file", "");
    testing::internal::CaptureStderr();
    // A path that runs through a plain file cannot be made into a folder, whatever rights the test
    // runs with.
    User user(folder.file("plain-file") + "/settings", "");
    user.loadOptions("TumbeloIV");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("memory"), std::string::npos) << errors;
    user.setIntOption("x", 4);
    user.setStringOption("Ann\\", "");
    EXPECT_EQ(user.getIntOption("x", 0), 4);
    EXPECT_EQ(user.saveHighScore("Ann", "M0", 1, 10, 0), 0);
    // Falling back to memory must leave nothing behind on disk.
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"plain-file"});
}

// A writer killed at an arbitrary moment leaves a sound store in which every write that had returned
// reads back.
TEST(PreferencesDomain, KilledWriterLosesNoCommittedValue) {
    StoreFolder folder;
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(reports[0]);
        User user(folder.path(), "");
        user.loadOptions("TumbeloIV");
        // Bounded, so that the writer ends by itself should the test be gone.
        for (int i = 0; i < 100000; ++i) {
            // The round number is reported after its four writes have returned. A number read from
            // the pipe therefore vouches for that whole round, while the round in progress may be
            // stored in part.
            user.setIntOption(String("int") + i, i);
            user.setStringOption(String("text") + i, String("value ") + i);
            user.setDataOption(String("blob") + i, blobFor(i));
            user.saveHighScore(String("P") + i, "M0", i, i, 0);
            if (write(reports[1], &i, sizeof i) != sizeof i) _exit(1);
        }
        // _exit ends the child without running the exit handlers and stream flushes it inherited
        // from the test process.
        _exit(0);
    }
    // With the parent's copy of the write end closed, reads see end of file once the child is
    // dead. Left open, the draining loop after the kill would block for good.
    close(reports[1]);

    int committed = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (committed < 120 && std::chrono::steady_clock::now() < deadline) {
        pollfd wait{reports[0], POLLIN, 0};
        // The one-second timeout brings control back to the deadline check even if the writer
        // stalls.
        if (poll(&wait, 1, 1000) <= 0) continue;
        int i;
        if (read(reports[0], &i, sizeof i) != sizeof i) break;
        committed = i;
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Fails if the writer had already ended by itself, in which case no write would have been
    // interrupted.
    EXPECT_TRUE(WIFSIGNALED(status));
    // Rounds reported just before the kill count as committed too.
    int i;
    while (read(reports[0], &i, sizeof i) == sizeof i) committed = i;
    close(reports[0]);
    ASSERT_GE(committed, 120);

    testing::internal::CaptureStderr();
    auto user = folder.open();
    // Silence shows that the store was opened without a complaint about damage or memory.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (int k = 0; k <= committed; ++k) {
        ASSERT_EQ(user->getIntOption(String("int") + k, -1), k) << k;
        ASSERT_EQ(user->getStringOption(String("text") + k, ""), String("value ") + k) << k;
        ByteArray read;
        ASSERT_TRUE(user->getDataOption(String("blob") + k, read)) << k;
        const ByteArray expected = blobFor(k);
        ASSERT_EQ(read.length, expected.length);
        ASSERT_EQ(std::memcmp(read.data, expected.data, static_cast<size_t>(read.length)), 0) << k;
    }
    // The table was rewritten in one transaction per score: it is the ten best committed, whole.
    for (int rank = 0; rank < 10; ++rank) {
        // The writer may have saved one more score than it reported. With 120 committed, rank 0
        // holds 120 or 121 and rank 9 holds 111 or 112; the name must belong to whichever score is
        // stored.
        const int expected = committed - rank;
        const int stored = user->getHighScoreScore("M0", rank);
        EXPECT_TRUE(stored == expected || stored == expected + 1) << rank << ": " << stored;
        EXPECT_EQ(user->getHighScoreName("M0", rank), String("P") + stored);
    }
}
