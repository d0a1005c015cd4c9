#pragma once
// One preferences domain on disk: a SQLite 3 database with one row per key and a typed value (32-bit
// integer, text or byte block). Each write outside transaction() is a transaction of its own. The
// database runs with journal_mode=WAL and synchronous=FULL: the log is synced at every commit, so a
// write is durable when its call returns. Keys and texts are CP1252 in the program and UTF-8 in the
// file, converted here. Every statement binds its keys and values as parameters.
// Not thread-safe: the owner serialises every call.

#include <string>
#include <vector>

#include "corelib/lang/Arrays.h"
#include "corelib/lang/String.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sprite {

class PreferencesDomain : public lang::Object {
public:
    // $XDG_CONFIG_HOME/quenwick, else ~/.config/quenwick; empty when no absolute folder is known.
    static std::string defaultFolder();
    // folder/<domain>.sqlite3; bytes of the domain other than letters, digits, '.', '-' and '_' are
    // written as %XX, so that no domain can name another folder.
    static std::string fileFor(const std::string& folder, const lang::String& domain);

    // Opens the domain's database in folder, making both when needed. A damaged file is moved aside
    // (kept, with its log) and a fresh one started. When no file can be used (or folder is empty) the
    // domain lives in memory for the run. Each of these is reported on stderr.
    PreferencesDomain(const std::string& folder, const lang::String& domain);
    ~PreferencesDomain() override;
    PreferencesDomain(const PreferencesDomain&) = delete;
    PreferencesDomain& operator=(const PreferencesDomain&) = delete;

    const lang::String& name() const { return name_; }
    // The database file; empty when the domain lives in memory.
    const std::string& path() const { return path_; }
    // Whether the file was found damaged, moved aside and a fresh one started in its place.
    bool movedAside() const { return movedAside_; }

    // False when the key is missing or holds a value of another type; the output is then untouched.
    bool getInt(const lang::String& key, int& value);
    bool getString(const lang::String& key, lang::String& value);
    bool getData(const lang::String& key, lang::ByteArray& bytes);

    // False when the write failed; the failure is reported on stderr.
    bool setInt(const lang::String& key, int value);
    bool setString(const lang::String& key, const lang::String& value);
    bool setData(const lang::String& key, const lang::ByteArray& bytes);
    // Removing a missing key succeeds.
    bool remove(const lang::String& key);
    // The value of from, of whatever type, goes to the key to, in place of any value to held. False
    // when from holds none or the write failed.
    bool rename(const lang::String& from, const lang::String& to);

    // Every key, in the order the keys were first written.
    std::vector<lang::String> keys();

    // Runs body (returning bool) with its writes in one transaction: committed when body returns true
    // and every write succeeded, else rolled back. Inside another transaction it joins that one.
    template <class Body>
    bool transaction(Body&& body) {
        if (depth_ > 0) return body();
        if (!begin()) return false;
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
            finish(false);
            throw;
        }
        return finish(ok);
    }

    bool typeof(const char* name) const override {
        return nameIs(name, "PreferencesDomain") || Object::typeof(name);
    }
    const char* classname() const override { return "PreferencesDomain"; }

private:
    enum class Outcome { opened, damaged, failed };

    Outcome open(const char* file);
    void close();
    bool moveAside();
    bool begin();
    // Commits when ok and no write failed, else rolls back; true when committed.
    bool finish(bool ok);
    bool write(sqlite3_stmt* statement, const char* what, const lang::String& key);
    void report(const char* what, const lang::String& key) const;

    lang::String name_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* rename_ = nullptr;
    sqlite3_stmt* listKeys_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    int depth_ = 0;
    bool failed_ = false;
    bool movedAside_ = false;
};

}  // namespace sprite
