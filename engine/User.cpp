/*
 * Keeps a user's options, credits and high scores in the preferences domain that loadOptions
 * opens. Integer and string reads try the overrides first, then the domain, then the default; data
 * reads and all writes use the domain alone. The option methods add optionKeyPrefix_ and take the
 * recursive mutex, so locked methods can call one another, while the safe... helpers expect a full
 * key. Score tables are kept in memory per mode and written back as one numbered list inside a
 * transaction; if that fails, they are loaded again from the store.
 */
#include "engine/User.h"

#include <climits>

#include "corelib/platform/Platform.h"
#include "engine/ScoreObject.h"

namespace sprite {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Callers add in long long and clamp afterwards, so INT_MAX credits plus 1 stays INT_MAX instead
// of overflowing.
int clampToInt(long long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

ScoreObject* entryOf(util::Vector& table, int i) {
    return static_cast<ScoreObject*>(table.elementAt(i));
}

}  // namespace

User::User() : User(PreferencesDomain::defaultFolder(), platform_independent::GetResourcesPath()) {
}

User::User(const std::string& preferencesFolder, const std::string& resourcesFolder)
    : preferencesFolder_(preferencesFolder), overrides_(OptionOverrides::fromFolder(resourcesFolder)) {
}

User::~User() {
    lang::releaseAndClear(domain_);
}

bool User::typeof(const char* name) const {
    return nameIs(name, "User") || Object::typeof(name);
}

void User::loadOptions(const lang::String& name) {
    Guard guard(mutex_);
    // The part before the first backslash picks the domain and the rest becomes the key prefix:
    // "Game\Ann" gives prefix "Ann\", while "Game" and "Game\" both give an empty one.
    const int backslash = name.indexOf('\\');
    const lang::String domain =
        lang::String("quenwick.") + (backslash < 0 ? name : name.substring(0, backslash));
    optionKeyPrefix_ = backslash >= 0 && backslash < name.length() - 1 ? name.substring(backslash + 1) + "\\"
                                                                       : lang::String();
    lang::releaseAndClear(domain_);
    domain_ = new PreferencesDomain(preferencesFolder_, domain);

    // Credits, scores and font are read last because they need the new domain and prefix.
    credits_ = getIntOption("CREDITS", 0);
    initHighScores();
    const lang::String font = getStringOption("fontName", "");
    if (!font.isEmpty()) platform_independent::SetFontName(font);
}

int User::getIntOption(const lang::String& key, int defaultValue) {
    Guard guard(mutex_);
    return safeGetIntOption(optionKeyPrefix_ + key, defaultValue);
}

void User::setIntOption(const lang::String& key, int value) {
    Guard guard(mutex_);
    safeSetIntOption(optionKeyPrefix_ + key, value);
}

lang::String User::getStringOption(const lang::String& key, const lang::String& defaultValue) {
    Guard guard(mutex_);
    // The block starts out holding the default and is overwritten only when a value is found, so a
    // default is cut to the same 255 bytes as a stored value.
    StringOptionParam param(optionKeyPrefix_ + key, defaultValue);
    safeGetStringOption(param);
    return param.value();
}

void User::setStringOption(const lang::String& key, const lang::String& value) {
    Guard guard(mutex_);
    safeSetStringOption(StringOptionParam(optionKeyPrefix_ + key, value));
}

void User::deleteOption(const lang::String& key) {
    Guard guard(mutex_);
    // A key that ends in its first backslash, such as "Bob\", removes that whole profile instead
    // of one option.
    safeDeleteOption(optionKeyPrefix_ + key);
}

void User::setDataOption(const lang::String& key, const lang::ByteArray& bytes) {
    Guard guard(mutex_);
    safeSetDataOption(optionKeyPrefix_ + key, bytes);
}

void User::setLargeDataOption(const lang::String& key, const lang::ByteArray& bytes) {
    setDataOption(key, bytes);
}

bool User::getDataOption(const lang::String& key, lang::ByteArray& bytes) {
    Guard guard(mutex_);
    return safeGetDataOption(optionKeyPrefix_ + key, bytes);
}

bool User::getLargeDataOption(const lang::String& key, lang::ByteArray& bytes) {
    return getDataOption(key, bytes);
}

bool User::settingsWereReset() {
    Guard guard(mutex_);
    return domain_ && domain_->movedAside();
}

bool User::renameOption(const lang::String& from, const lang::String& to) {
    Guard guard(mutex_);
    // Both names get the current prefix, so a rename stays within the loaded profile.
    return domain_ && domain_->rename(optionKeyPrefix_ + from, optionKeyPrefix_ + to);
}

void User::getSubKeys(lang::StringArray& names) {
    Guard guard(mutex_);
    if (!domain_) return;
    // Walks the keys of the whole domain, not just those under the current prefix. Names already
    // in the array stay there and count as listed.
    for (const lang::String& key : domain_->keys()) {
        const int backslash = key.indexOf('\\');
        // Keys without a backslash are plain options, and one that starts with it has no name to
        // list.
        if (backslash <= 0) continue;
        const lang::String name = key.substring(0, backslash);
        bool listed = false;
        for (int i = 0; i < names.length && !listed; ++i) {
            // Case is ignored, so "Ann\CREDITS" and "ann\LEVEL0" add a single name.
            listed = names.get(i) && names.get(i)->equalsIgnoreCase(name);
        }
        if (listed) continue;
        names.setSize(names.length + 1);
        names.set(names.length - 1, new lang::String(name));
    }
}

int User::safeGetIntOption(const lang::String& fullKey, int defaultValue) {
    int value;
    // An override wins over the stored value, so a key that has one reads the same even after a
    // set.
    if (overrides_.getInt(fullKey, value)) return value;
    if (domain_ && domain_->getInt(fullKey, value)) return value;
    return defaultValue;
}

bool User::safeSetIntOption(const lang::String& fullKey, int value) {
    return domain_ && domain_->setInt(fullKey, value);
}

void User::safeGetStringOption(StringOptionParam& param) {
    lang::String value;
    if (overrides_.getString(param.key(), value) || (domain_ && domain_->getString(param.key(), value))) {
        param.setValue(value);
    }
}

bool User::safeSetStringOption(const StringOptionParam& param) {
    return domain_ && domain_->setString(param.key(), param.value());
}

bool User::safeGetDataOption(const lang::String& fullKey, lang::ByteArray& bytes) {
    return domain_ && domain_->getData(fullKey, bytes);
}

bool User::safeSetDataOption(const lang::String& fullKey, const lang::ByteArray& bytes) {
    return domain_ && domain_->setData(fullKey, bytes);
}

bool User::safeDeleteOption(const lang::String& fullKey) {
    // deleteProfile uses domain_ unchecked and relies on this test.
    if (!domain_) return false;
    // The prefix comes off first, so that its own backslash is not taken for the profile marker:
    // with prefix "Ann\", "Ann\Bob\" becomes "Bob\" and names profile Bob.
    const bool prefixed = fullKey.startsWith(optionKeyPrefix_.c_str());
    const lang::String key = prefixed ? fullKey.substring(optionKeyPrefix_.length()) : fullKey;
    const int backslash = key.indexOf('\\');
    // Only the marker form names a whole profile, so an option can never take a profile with it.
    if (prefixed && backslash > 0 && backslash == key.length() - 1)
        return deleteProfile(key.substring(0, backslash));
    return domain_->remove(fullKey);
}

bool User::deleteProfile(const lang::String& name) {
    const int start = optionKeyPrefix_.length();
    const int end = start + name.length();
    return domain_->transaction([&] {
        for (const lang::String& key : domain_->keys()) {
            // With no prefix and name "Ann", end is 3: "Ann\CREDITS" has its backslash there,
            // "Anna\CREDITS" does not and is kept. The length test comes first so that charAt
            // stays within the key.
            const bool ofProfile = key.length() > end && key.charAt(end) == '\\' &&
                                   key.startsWith(optionKeyPrefix_.c_str()) &&
                                   key.substring(start, end).equalsIgnoreCase(name);
            if (ofProfile && !domain_->remove(key)) return false;
        }
        return true;
    });
}

void User::initHighScores() {
    Guard guard(mutex_);
    // Rebuilds the tables from the store alone, which also makes this the way back after a failed
    // save.
    scoreTables_.clear();
    int i = 0;
    for (;; ++i) {
        const int score = getIntOption(scoreKey("SCORE", i), -1);
        // The first index without a score ends the list, so stored entries must be numbered
        // without gaps.
        if (score == -1) break;
        const lang::String name = getStringOption(scoreKey("SCORENAME", i), "");
        const lang::String mode = getStringOption(scoreKey("SCOREMODE", i), "");
        const int setting = getIntOption(scoreKey("SCORESETTING", i), 0);
        const int level = getIntOption(scoreKey("LEVEL", i), 0);
        util::Vector* table = tableOf(mode, true);
        // Entries past a mode's tenth are dropped, and removed from the store by the next save.
        if (table->size() >= kMaxScoresPerMode) continue;
        lang::Ref<ScoreObject> entry =
            lang::Ref<ScoreObject>::adopt(new ScoreObject(name, score, level, setting));
        // Appended in stored order without sorting; the ranking holds because saveScores writes
        // each table from the top down.
        table->addElement(entry.get());
    }
    // Counts dropped entries too. With 12 stored for a single mode, the table keeps 10 but this is
    // 12, so the next save knows to delete numbers 10 and 11.
    storedScoreCount_ = i;
}

void User::setHighScoreKey(const lang::String& key) {
    Guard guard(mutex_);
    // Later loads and saves use the new key; tables already in memory are not read again.
    highScoreKey_ = key.endsWith("\\") ? key : key + "\\";
}

int User::saveHighScore(const lang::String& name, int level, int score, int setting) {
    // Scores saved without a mode share the table of the empty mode name, which the getters
    // without a mode also read.
    return saveHighScore(name, lang::String(), level, score, setting);
}

int User::saveHighScore(const lang::String& name, const lang::String& mode, int level, int score,
                        int setting) {
    Guard guard(mutex_);
    if (!domain_) return -1;
    util::Vector* table = tableOf(mode, true);
    // An equal score ranks below those already there: 300 entering 500, 300, 300, 100 gets index
    // 3.
    int index = 0;
    while (index < table->size() && entryOf(*table, index)->score >= score) ++index;
    if (index >= kMaxScoresPerMode) return -1;
    // Kept as the store keeps it, so that the table in memory is the one a reload gives.
    const lang::String storedName = StringOptionParam(lang::String(), name).value();
    lang::Ref<ScoreObject> entry =
        lang::Ref<ScoreObject>::adopt(new ScoreObject(storedName, score, level, setting));
    table->insertElementAt(entry.get(), index);
    while (table->size() > kMaxScoresPerMode) table->removeElementAt(table->size() - 1);
    // On failure the new entry must leave memory as well, so the tables are reloaded; the caller
    // gets -1, just as for a score that missed the table.
    if (!storeScores()) {
        initHighScores();
        return -1;
    }
    return index;
}

lang::String User::getHighScoreName(int i) {
    return getHighScoreName(lang::String(), i);
}
int User::getHighScoreLevel(int i) {
    return getHighScoreLevel(lang::String(), i);
}
int User::getHighScoreScore(int i) {
    return getHighScoreScore(lang::String(), i);
}

void User::clearHighScores() {
    Guard guard(mutex_);
    // Runs over the stored count rather than the tables, so entries that were dropped at load go
    // too.
    const bool cleared = domain_ && domain_->transaction([&] {
        for (int i = 0; i < storedScoreCount_; ++i) {
            if (!deleteScoreEntry(i)) return false;
        }
        return true;
    });
    if (!cleared) {
        initHighScores();
        return;
    }
    // Memory is emptied only once the store has been, so the two stay in step.
    scoreTables_.clear();
    storedScoreCount_ = 0;
}

void User::clearHighScores(const lang::String& mode) {
    Guard guard(mutex_);
    if (!tableOf(mode, false)) return;
    // Saving renumbers what remains: if a mode with 3 entries goes and one with 2 stays, those 2
    // become numbers 0 and 1, and 2 to 4 are deleted.
    scoreTables_.remove(&mode);
    if (!storeScores()) initHighScores();
}

lang::String User::getHighScoreName(const lang::String& mode, int i) {
    Guard guard(mutex_);
    util::Vector* table = tableOf(mode, false);
    return table && i >= 0 && i < table->size() ? entryOf(*table, i)->name : lang::String();
}

int User::getHighScoreLevel(const lang::String& mode, int i) {
    Guard guard(mutex_);
    util::Vector* table = tableOf(mode, false);
    return table && i >= 0 && i < table->size() ? entryOf(*table, i)->level : 0;
}

int User::getHighScoreScore(const lang::String& mode, int i) {
    Guard guard(mutex_);
    util::Vector* table = tableOf(mode, false);
    // An unknown mode or a rank out of range gives -1, since 0 can be a real score.
    return table && i >= 0 && i < table->size() ? entryOf(*table, i)->score : -1;
}

int User::getHighScoreSetting(const lang::String& mode, int i) {
    Guard guard(mutex_);
    util::Vector* table = tableOf(mode, false);
    return table && i >= 0 && i < table->size() ? entryOf(*table, i)->setting : 0;
}

util::Vector* User::tableOf(const lang::String& mode, bool create) {
    // Without create an unknown mode gives null, so mere lookups add no empty tables.
    auto* table = static_cast<util::Vector*>(scoreTables_.get(mode));
    if (!table && create) {
        lang::Ref<util::Vector> fresh = lang::Ref<util::Vector>::adopt(new util::Vector(kMaxScoresPerMode));
        scoreTables_.put(mode, fresh.get());
        // The pointer outlives fresh because scoreTables_ keeps the table; it holds until that
        // mode is removed or the tables are cleared.
        table = fresh.get();
    }
    return table;
}

bool User::storeScores() {
    return domain_ && domain_->transaction([&] { return saveScores(); });
}

bool User::saveScores() {
    // n runs on across the modes while j starts again in each, so modes with 10 and 3 entries fill
    // numbers 0 to 12. The mode is stored with each entry, which lets a load sort them apart
    // again.
    int n = 0;
    lang::Ref<util::Enumeration> modes = lang::Ref<util::Enumeration>::adopt(scoreTables_.keys());
    while (modes->hasMoreElements()) {
        const auto* mode = static_cast<const lang::String*>(modes->nextElement());
        util::Vector* table = tableOf(*mode, false);
        for (int j = 0; j < table->size() && j < kMaxScoresPerMode; ++j, ++n) {
            const ScoreObject* entry = entryOf(*table, j);
            // The safe... setters take full keys, so the prefix is added here; initHighScores
            // leaves that to the get methods.
            const auto key = [&](const char* field) { return optionKeyPrefix_ + scoreKey(field, n); };
            const bool written = safeSetStringOption(StringOptionParam(key("SCORENAME"), entry->name)) &&
                                 safeSetStringOption(StringOptionParam(key("SCOREMODE"), *mode)) &&
                                 safeSetIntOption(key("SCORE"), entry->score) &&
                                 safeSetIntOption(key("LEVEL"), entry->level) &&
                                 safeSetIntOption(key("SCORESETTING"), entry->setting);
            if (!written) return false;
        }
    }
    // A shorter list must not leave old entries behind to come back at the next load.
    for (int i = n; i < storedScoreCount_; ++i) {
        if (!deleteScoreEntry(i)) return false;
    }
    // Changed only after every write and delete succeeded; if the transaction still fails, the
    // reload counts again.
    storedScoreCount_ = n;
    return true;
}

bool User::deleteScoreEntry(int i) {
    // These must be the same fields that saveScores writes, or a deleted entry would leave some
    // behind.
    for (const char* field : {"SCORE", "SCORENAME", "SCOREMODE", "LEVEL", "SCORESETTING"}) {
        if (!domain_->remove(optionKeyPrefix_ + scoreKey(field, i))) return false;
    }
    return true;
}

lang::String User::scoreKey(const char* field, int i) const {
    // With score key "Easy\", field "SCORE" and i 3 this gives "Easy\SCORE3", still without the
    // option prefix.
    return highScoreKey_ + field + i;
}

int User::getCreditsWithoutResetting() {
    Guard guard(mutex_);
    return credits_;
}

int User::getCredits() {
    Guard guard(mutex_);
    // Reading a balance of 0 refills and stores it, so code that only wants to look uses
    // getCreditsWithoutResetting.
    if (credits_ == 0) setCredits(kFreshCredits);
    return credits_;
}

int User::addCredits(int n) {
    Guard guard(mutex_);
    setCredits(clampToInt(static_cast<long long>(credits_) + n));
    return credits_;
}

int User::deductCredits(int n) {
    Guard guard(mutex_);
    setCredits(clampToInt(static_cast<long long>(credits_) - n));
    return credits_;
}

void User::resetCredits() {
    Guard guard(mutex_);
    setCredits(kFreshCredits);
}

void User::setCredits(int credits) {
    // Its callers here hold the mutex. The balance in memory changes even when no domain is open
    // to store it.
    credits_ = credits;
    safeSetIntOption(optionKeyPrefix_ + "CREDITS", credits);
}

lang::Object* User::getObjectInstance(const lang::String&) {
    return nullptr;
}

}  // namespace sprite
