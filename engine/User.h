#pragma once
// The game's persistent store: options, profiles (keys "name\option", the marker "name\" alone), local
// high-score tables and the credits counter, in one preferences domain. Every change is written through
// and durable when the call returns. Overrides from the resources folder's overrides.ini win over
// stored integers and strings. Safe to call from any thread: one lock guards the store.

#include <mutex>
#include <string>

#include "corelib/lang/Arrays.h"
#include "corelib/lang/String.h"
#include "corelib/util/Hashtable.h"
#include "corelib/util/Vector.h"
#include "engine/OptionOverrides.h"
#include "engine/PreferencesDomain.h"
#include "engine/StringOptionParam.h"

namespace sprite {

class User : public lang::Object {
public:
    static constexpr int kMaxScoresPerMode = 10;
    static constexpr int kFreshCredits = 500000;

    // Databases in PreferencesDomain::defaultFolder(), overrides from the game's resources folder.
    User();
    // Databases in preferencesFolder (empty: in memory), overrides.ini from resourcesFolder (empty: none).
    User(const std::string& preferencesFolder, const std::string& resourcesFolder);
    ~User() override;
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    bool typeof(const char* name) const override;
    const char* classname() const override { return "User"; }

    // Opens the domain "quenwick." + name up to its first backslash; the rest of the name (when not
    // empty) plus a backslash is put in front of every key. Loads credits, high scores and "fontName".
    virtual void loadOptions(const lang::String& name);
    virtual int getIntOption(const lang::String& key, int defaultValue);
    virtual void setIntOption(const lang::String& key, int value);
    // Values are cut to 255 bytes, when stored and when read.
    virtual lang::String getStringOption(const lang::String& key, const lang::String& defaultValue);
    virtual void setStringOption(const lang::String& key, const lang::String& value);
    // A profile marker ("name\") removes every key of that profile, in any letter case of the name;
    // any other key removes just that key.
    virtual void deleteOption(const lang::String& key);
    virtual void setDataOption(const lang::String& key, const lang::ByteArray& bytes);
    virtual void setLargeDataOption(const lang::String& key, const lang::ByteArray& bytes);
    // True and the bytes (the array resized) when a byte value is stored; else false, array untouched.
    virtual bool getDataOption(const lang::String& key, lang::ByteArray& bytes);
    virtual bool getLargeDataOption(const lang::String& key, lang::ByteArray& bytes);
    // Appends each distinct profile name (the text before the first backslash of a key, compared
    // without regard to case) not already in names, in the order the keys were first written. Every
    // appended string is new and owned by the caller, who releases it.
    virtual void getSubKeys(lang::StringArray& names);
    // Whether the domain's file was found damaged when it was opened, and a fresh one started (the
    // damaged one kept beside it).
    bool settingsWereReset();
    // Moves the value of one key, of whatever type, to another key, replacing what that held; false
    // when the first key holds nothing.
    bool renameOption(const lang::String& from, const lang::String& to);

    virtual void initHighScores();
    virtual void setHighScoreKey(const lang::String& key);
    virtual int saveHighScore(const lang::String& name, int level, int score, int setting);
    virtual lang::String getHighScoreName(int i);
    virtual int getHighScoreLevel(int i);
    virtual int getHighScoreScore(int i);
    virtual void clearHighScores();
    virtual void clearHighScores(const lang::String& mode);
    // Inserts before the first entry with a lower score (a tie goes after), or appends to a table of
    // fewer than 10; the table keeps its best 10. The entry's index once stored, or -1 when it was not.
    virtual int saveHighScore(const lang::String& name, const lang::String& mode, int level, int score,
                              int setting);
    // For a mode without a table or an index past its end: an empty name, level 0, score -1 and
    // setting 0.
    virtual lang::String getHighScoreName(const lang::String& mode, int i);
    virtual int getHighScoreLevel(const lang::String& mode, int i);
    virtual int getHighScoreScore(const lang::String& mode, int i);
    virtual int getHighScoreSetting(const lang::String& mode, int i);

    // Every change of the credits is stored at once; sums stop at the int range.
    virtual int getCreditsWithoutResetting();
    // First sets the credits to kFreshCredits when they are 0.
    virtual int getCredits();
    virtual int addCredits(int n);
    virtual int deductCredits(int n);
    virtual void resetCredits();
    virtual lang::Object* getObjectInstance(const lang::String& name);

protected:
    // The preferences work of the public operations, on full keys (option key prefix applied).
    int safeGetIntOption(const lang::String& fullKey, int defaultValue);
    bool safeSetIntOption(const lang::String& fullKey, int value);
    void safeGetStringOption(StringOptionParam& param);
    bool safeSetStringOption(const StringOptionParam& param);
    bool safeGetDataOption(const lang::String& fullKey, lang::ByteArray& bytes);
    bool safeSetDataOption(const lang::String& fullKey, const lang::ByteArray& bytes);
    bool safeDeleteOption(const lang::String& fullKey);

private:
    // The mode's table (util::Vector of ScoreObject); null when it has none and create is false.
    util::Vector* tableOf(const lang::String& mode, bool create);
    bool deleteProfile(const lang::String& name);
    // Writes every table (at most 10 entries each) from index 0 and removes the stored entries beyond.
    bool saveScores();
    // saveScores as one transaction; false when it was not stored.
    bool storeScores();
    bool deleteScoreEntry(int i);
    lang::String scoreKey(const char* field, int i) const;
    void setCredits(int credits);

    util::Hashtable scoreTables_;  // mode key -> util::Vector of ScoreObject, best first
    lang::String highScoreKey_;
    int storedScoreCount_ = 0;
    int credits_ = 0;
    PreferencesDomain* domain_ = nullptr;  // null until loadOptions
    lang::String optionKeyPrefix_;
    std::string preferencesFolder_;
    OptionOverrides overrides_;
    std::recursive_mutex mutex_;
};

}  // namespace sprite
