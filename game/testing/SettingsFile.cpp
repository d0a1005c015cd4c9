/*
 * Looks up settings through SQLite with a fresh connection for each call, so no connection or
 * statement outlives a read. The single-value readers share one path: check that the file exists,
 * prepare the query, bind the key, step once, and accept the value only if its stored type is the
 * one asked for. The search for damaged files goes by file names and opens no database.
 */
#include "game/testing/SettingsFile.h"

#include <sqlite3.h>

#include <filesystem>

#include "corelib/lang/String.h"
#include "engine/PreferencesDomain.h"

namespace {

// One statement over the file opened read-only; run() steps it once per row.
class Query {
public:
    // A failed open or prepare leaves statement_ null, which callers test for or step() turns into
    // false.
    Query(const std::string& path, const char* sql) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return;
        // Waits up to 5000 ms for a lock that the running game may hold before a read gives up.
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr);
    }
    ~Query() {
        // The statement goes first, because sqlite3_close refuses a connection that still has one.
        // Both calls accept null, and a failed open can still leave a handle to close.
        sqlite3_finalize(statement_);
        sqlite3_close(db_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    sqlite3_stmt* statement() const { return statement_; }
    bool step() { return statement_ && sqlite3_step(statement_) == SQLITE_ROW; }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

constexpr const char* kValueOf = "SELECT value FROM prefs WHERE key = ?1";

}  // namespace

// folder_ is declared before path_, so it is ready when path_ is computed from it.
SettingsFile::SettingsFile(const std::string& settingsFolder)
    : folder_(settingsFolder + "/quenwick"),
      path_(sprite::PreferencesDomain::fileFor(folder_, lang::String("quenwick.") + kOptionsName)) {
}

bool SettingsFile::exists() const {
    return std::filesystem::exists(path_);
}

std::optional<std::string> SettingsFile::text(const std::string& key) const {
    if (!exists()) return {};
    Query q(path_, kValueOf);
    if (!q.statement()) return {};
    sqlite3_bind_text(q.statement(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    // Checked before reading, because SQLite converts on request: a stored integer 5 would
    // otherwise come back as the text "5".
    if (!q.step() || sqlite3_column_type(q.statement(), 0) != SQLITE_TEXT) return {};
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(q.statement(), 0)),
                       size_t(sqlite3_column_bytes(q.statement(), 0)));
}

std::optional<long long> SettingsFile::number(const std::string& key) const {
    if (!exists()) return {};
    Query q(path_, kValueOf);
    if (!q.statement()) return {};
    sqlite3_bind_text(q.statement(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (!q.step() || sqlite3_column_type(q.statement(), 0) != SQLITE_INTEGER) return {};
    return sqlite3_column_int64(q.statement(), 0);
}

std::optional<std::vector<uint8_t>> SettingsFile::bytes(const std::string& key) const {
    if (!exists()) return {};
    Query q(path_, kValueOf);
    if (!q.statement()) return {};
    sqlite3_bind_text(q.statement(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (!q.step() || sqlite3_column_type(q.statement(), 0) != SQLITE_BLOB) return {};
    // For an empty blob SQLite gives null and a size of 0, which makes an empty vector, not a
    // missing value.
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(q.statement(), 0));
    return std::vector<uint8_t>(data, data + sqlite3_column_bytes(q.statement(), 0));
}

std::vector<std::string> SettingsFile::keys() const {
    std::vector<std::string> out;
    if (!exists()) return out;
    Query q(path_, "SELECT key FROM prefs");
    // step() is false for a null statement, so a failed open or prepare simply yields no keys.
    while (q.step())
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q.statement(), 0)),
                         size_t(sqlite3_column_bytes(q.statement(), 0)));
    return out;
}

std::vector<std::string> SettingsFile::damagedFiles() const {
    std::vector<std::string> out;
    std::error_code ignored;
    // The error code makes a missing folder an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored))
        if (entry.path().filename().string().find(".damaged") != std::string::npos)
            out.push_back(entry.path().string());
    return out;
}
