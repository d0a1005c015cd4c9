/*
 * Keeps typed settings in one SQLite database per domain, and in a memory database when the file
 * cannot be used. The constructor runs open, which checks the database, creates the table and
 * prepares the statements that the getters and setters then reuse through Use. A null db_ means no
 * store at all, and reads and writes then return false. Several writes can be grouped between
 * begin and finish: a write that fails inside the group sets failed_, and finish then rolls
 * everything back even if its caller says ok.
 */
#include "engine/PreferencesDomain.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace sprite {

namespace {

// How long SQLite waits for another connection's lock before a call fails as busy.
constexpr int kBusyTimeoutMs = 5000;
// STRICT keeps every value in the type it was written with.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT";

bool isDamage(int rc) {
    // The low byte of an extended result code is its primary code: 267 becomes 11, SQLITE_CORRUPT.
    rc &= 0xFF;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool exists(const std::string& path) {
    // lstat does not follow links, so a link to a missing target still counts as taken.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool makeFolder(const std::string& folder) {
    // Makes one level at a time, parents first: "/a/b" gives "/a", then "/a/b". Starting at 1
    // keeps the leading slash from producing an empty path.
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    // mkdir also reports EEXIST for a plain file, so the result must be seen to be a folder.
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    // A return of 0 with a null found means there is no such user. pw_dir points into buffer, so
    // it has to become a string before this function ends.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return "";
}

// Resets a statement and clears its parameters when the scope ends.
class Use {
public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    ~Use() {
        // The reset ends a read that stopped at its first row, which would otherwise stay open and
        // hold its lock. Clearing the parameters keeps one call's key or value out of the next.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

int bindText(sqlite3_stmt* statement, int index, const lang::String& text) {
    const std::string utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, since utf8 is gone when this returns.
    return sqlite3_bind_text64(statement, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

lang::String columnText(sqlite3_stmt* statement, int column) {
    // The text is fetched before its length, because fetching may convert it and change the byte
    // count. The pointer holds only until the statement is stepped or reset.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int n = sqlite3_column_bytes(statement, column);
    return text ? lang::String::fromUtf8(std::string_view(text, static_cast<size_t>(n))) : lang::String();
}

}  // namespace

std::string PreferencesDomain::defaultFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/quenwick";
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.config/quenwick";
}

// Other bytes become %XX, so the domain cannot add a folder level: "a/b" gives "a%2Fb.sqlite3".
// '%' itself becomes %25, which keeps "a%2Fb" apart from it. The bytes are unsigned so that kHex
// is never indexed below 0.
std::string PreferencesDomain::fileFor(const std::string& folder, const lang::String& domain) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string file = folder + "/";
    for (const unsigned char c : domain.toUtf8()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
            c == '-' || c == '_') {
            file.push_back(static_cast<char>(c));
        } else {
            file.push_back('%');
            file.push_back(kHex[c >> 4]);
            file.push_back(kHex[c & 15]);
        }
    }
    return file + ".sqlite3";
}

// An empty folder asks for the memory store directly, without a message. A damaged file is moved
// aside and opening is tried once more; other failures leave the file where it is. path_ is
// cleared on the way to memory, which is how report tells the two apart.
PreferencesDomain::PreferencesDomain(const std::string& folder, const lang::String& domain) : name_(domain) {
    if (!folder.empty()) {
        path_ = fileFor(folder, domain);
        if (!makeFolder(folder)) {
            std::fprintf(stderr, "quenwick: cannot make the settings folder %s: %s\n", folder.c_str(),
                         std::strerror(errno));
        } else {
            Outcome outcome = open(path_.c_str());
            if (outcome == Outcome::damaged && moveAside()) {
                outcome = open(path_.c_str());
                movedAside_ = outcome == Outcome::opened;
            }
            if (outcome == Outcome::opened) {
                // SQLite may open a write-protected file for reading only despite
                // SQLITE_OPEN_READWRITE, so the connection has to be asked.
                if (sqlite3_db_readonly(db_, "main") == 1) {
                    std::fprintf(stderr, "quenwick: settings file %s is read-only; changes are not kept\n",
                                 path_.c_str());
                }
                return;
            }
        }
        std::fprintf(stderr, "quenwick: settings of \"%s\" are kept in memory for this run only\n",
                     domain.toUtf8().c_str());
        path_.clear();
    }
    if (open(":memory:") != Outcome::opened) {
        std::fprintf(stderr, "quenwick: no settings store for \"%s\"; settings are not kept\n",
                     domain.toUtf8().c_str());
    }
}

PreferencesDomain::~PreferencesDomain() {
    close();
}

PreferencesDomain::Outcome PreferencesDomain::open(const char* file) {
    int rc = sqlite3_open_v2(file, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Reads the current rc through the reference. The message comes before close, because its text
    // belongs to the connection. Damage is not printed here; moveAside tells of it.
    const auto fail = [&](const char* step) {
        const Outcome outcome = isDamage(rc) ? Outcome::damaged : Outcome::failed;
        if (outcome == Outcome::failed) {
            std::fprintf(stderr, "quenwick: settings file %s: %s: %s\n", file, step,
                         db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        }
        close();
        return outcome;
    };
    if (rc != SQLITE_OK) return fail("open");
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // quick_check reads every page, so damage anywhere shows now rather than in the middle of play.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    bool sound = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            sound = verdict && std::strcmp(verdict, "ok") == 0;
            // The check reports faults as an ordinary row, so they are turned into a damage code
            // here. If the step itself fails, its own code decides, and a busy file is not taken
            // for a damaged one.
            if (!sound) rc = SQLITE_CORRUPT;
        }
        sqlite3_finalize(check);
    }
    if (!sound) return fail("check");

    // A table of another shape means a file that is not ours; it is told before anything is written.
    sqlite3_stmt* schema = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", -1,
                            &schema, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(schema);
        sqlite3_finalize(schema);
    }
    if (rc == SQLITE_ROW) {
        sqlite3_stmt* columns = nullptr;
        // Preparing is enough to test the column names; nothing is run. A missing column gives
        // SQLITE_ERROR, which is recast as damage so that the file is moved aside.
        rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &columns, nullptr);
        sqlite3_finalize(columns);
        if (rc == SQLITE_ERROR) rc = SQLITE_NOTADB;
    }
    // SQLITE_DONE means there is no prefs table yet, as in a new file.
    if (rc != SQLITE_OK && rc != SQLITE_DONE) return fail("check");

    // With a write-ahead log, FULL syncs the log at each commit, so a finished write survives a
    // power cut. A memory database ignores the WAL request without an error.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("set-up");

    // Prepared last because the statements need the table. An upsert keeps the row's rowid, so a
    // changed key keeps its place in the listing. The renaming replaces a row that already has the
    // new key. BEGIN IMMEDIATE takes the write lock at once rather than at the first write.
    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&select_, "SELECT value FROM prefs WHERE key = ?1"},
        {&upsert_,
         "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
         "excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&rename_, "UPDATE OR REPLACE prefs SET key = ?2 WHERE key = ?1"},
        {&listKeys_, "SELECT key FROM prefs ORDER BY rowid"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& s : statements) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr);
        if (rc != SQLITE_OK) return fail("prepare");
    }
    return Outcome::opened;
}

// Statements go before their connection. SQLite accepts null for both, and the pointers are
// nulled, so this may run after a half-finished open and again in the destructor.
void PreferencesDomain::close() {
    for (sqlite3_stmt** s : {&select_, &upsert_, &delete_, &rename_, &listKeys_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool PreferencesDomain::moveAside() {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string aside = path_ + ".damaged-" + stamp;
    // rename would silently overwrite an earlier copy, so a taken name gets "-2", then "-3" and so
    // on.
    for (int n = 2; exists(aside) || exists(aside + "-wal"); ++n) {
        aside = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    // The log moves with its database: replayed into a fresh file it would bring the damage back.
    for (const char* suffix : {"-wal", "-shm", ""}) {
        const std::string from = path_ + suffix;
        if (exists(from) && std::rename(from.c_str(), (aside + suffix).c_str()) != 0) {
            std::fprintf(stderr, "quenwick: settings file %s is damaged and cannot be moved aside: %s\n",
                         path_.c_str(), std::strerror(errno));
            return false;
        }
    }
    std::fprintf(stderr, "quenwick: settings file %s was damaged; it is kept as %s and a fresh one started\n",
                 path_.c_str(), aside.c_str());
    return true;
}

// value is left alone when this returns false. Types are not converted, so the text "5" is not an
// int, and a stored 3000000000 is refused rather than wrapped.
bool PreferencesDomain::getInt(const lang::String& key, int& value) {
    if (!db_) return false;
    Use use(select_);
    bindText(use.get(), 1, key);
    if (sqlite3_step(use.get()) != SQLITE_ROW || sqlite3_column_type(use.get(), 0) != SQLITE_INTEGER)
        return false;
    const sqlite3_int64 stored = sqlite3_column_int64(use.get(), 0);
    if (stored < INT_MIN || stored > INT_MAX) return false;
    value = static_cast<int>(stored);
    return true;
}

bool PreferencesDomain::getString(const lang::String& key, lang::String& value) {
    if (!db_) return false;
    Use use(select_);
    bindText(use.get(), 1, key);
    if (sqlite3_step(use.get()) != SQLITE_ROW || sqlite3_column_type(use.get(), 0) != SQLITE_TEXT)
        return false;
    value = columnText(use.get(), 0);
    return true;
}

bool PreferencesDomain::getData(const lang::String& key, lang::ByteArray& bytes) {
    if (!db_) return false;
    Use use(select_);
    bindText(use.get(), 1, key);
    if (sqlite3_step(use.get()) != SQLITE_ROW || sqlite3_column_type(use.get(), 0) != SQLITE_BLOB)
        return false;
    const void* data = sqlite3_column_blob(use.get(), 0);
    const int n = sqlite3_column_bytes(use.get(), 0);
    // An empty block also comes back as a null pointer, so only null with a length is an error.
    // The bytes are copied before use resets the statement that owns them.
    if (n > 0 && !data) {
        report("reading", key);
        return false;
    }
    bytes.setSize(n);
    if (n > 0) std::memcpy(bytes.data, data, static_cast<size_t>(n));
    return true;
}

bool PreferencesDomain::setInt(const lang::String& key, int value) {
    if (!db_) return false;
    Use use(upsert_);
    bindText(use.get(), 1, key);
    sqlite3_bind_int64(use.get(), 2, value);
    return write(use.get(), "write", key);
}

// Replaces a value of another type as well; after this, getInt on the same key returns false.
bool PreferencesDomain::setString(const lang::String& key, const lang::String& value) {
    if (!db_) return false;
    Use use(upsert_);
    bindText(use.get(), 1, key);
    bindText(use.get(), 2, value);
    return write(use.get(), "write", key);
}

bool PreferencesDomain::setData(const lang::String& key, const lang::ByteArray& bytes) {
    if (!db_) return false;
    Use use(upsert_);
    bindText(use.get(), 1, key);
    const size_t n = bytes.length > 0 ? static_cast<size_t>(bytes.length) : 0;
    // A null pointer would bind NULL; an empty block is still a block.
    if (n == 0) {
        sqlite3_bind_zeroblob(use.get(), 2, 0);
    } else {
        sqlite3_bind_blob64(use.get(), 2, bytes.data, n, SQLITE_TRANSIENT);
    }
    return write(use.get(), "write", key);
}

// Removing a key that is not there succeeds, as a DELETE that matches nothing still completes.
bool PreferencesDomain::remove(const lang::String& key) {
    if (!db_) return false;
    Use use(delete_);
    bindText(use.get(), 1, key);
    return write(use.get(), "removal", key);
}

bool PreferencesDomain::rename(const lang::String& from, const lang::String& to) {
    if (!db_) return false;
    Use use(rename_);
    bindText(use.get(), 1, from);
    bindText(use.get(), 2, to);
    // A missing from changes no row and gives false, but is not reported and does not spoil a
    // group.
    return write(use.get(), "renaming", from) && sqlite3_changes(db_) > 0;
}

std::vector<lang::String> PreferencesDomain::keys() {
    std::vector<lang::String> result;
    if (!db_) return result;
    Use use(listKeys_);
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) result.push_back(columnText(use.get(), 0));
    // After an error the keys read so far are still returned.
    if (rc != SQLITE_DONE) report("listing", lang::String());
    return result;
}

bool PreferencesDomain::write(sqlite3_stmt* statement, const char* what, const lang::String& key) {
    if (sqlite3_step(statement) == SQLITE_DONE) return true;
    report(what, key);
    // Only a group needs the mark; outside one, a failed statement undoes itself.
    if (depth_ > 0) failed_ = true;
    return false;
}

bool PreferencesDomain::begin() {
    if (!db_) return false;
    Use use(begin_);
    // SQLite refuses this inside an open transaction; depth_ and failed_ then keep their values.
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
        report("transaction", lang::String());
        return false;
    }
    depth_ = 1;
    failed_ = false;
    return true;
}

bool PreferencesDomain::finish(bool ok) {
    bool committed = false;
    if (ok && !failed_) {
        Use use(commit_);
        committed = sqlite3_step(use.get()) == SQLITE_DONE;
        if (!committed) report("commit", lang::String());
    }
    // A failed commit leaves the transaction open; the rollback ends it either way.
    if (!committed && !sqlite3_get_autocommit(db_)) {
        Use use(rollback_);
        sqlite3_step(use.get());
    }
    depth_ = 0;
    failed_ = false;
    return committed;
}

// Prints the connection's latest error, so it must run before another SQLite call replaces it.
void PreferencesDomain::report(const char* what, const lang::String& key) const {
    std::fprintf(stderr, "quenwick: settings %s: %s%s%s failed: %s\n",
                 path_.empty() ? "(memory)" : path_.c_str(), what, key.isEmpty() ? "" : " of ",
                 key.toUtf8().c_str(), sqlite3_errmsg(db_));
}

}  // namespace sprite
