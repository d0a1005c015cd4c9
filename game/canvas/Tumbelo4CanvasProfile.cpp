// The current profile: its record and blob, the unlocks, the parlor's level pickers, the high-score
// entry at a game's end and the save at quit.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "corelib/lang/Arrays.h"
#include "corelib/lang/Lock.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "engine/User.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/ProfileBlob.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/frontend/HighScoreSprite.h"
#include "game/frontend/ProfileInputPrompt.h"
#include "game/frontend/ProfileList.h"
#include "game/quest/GameParlorDialog.h"
#include "game/quest/Map.h"

namespace {

// Keeps the player's progress in userData and moves it to and from the user store as one block of
// bytes under a key built from the profile name. LoadDefaultProfile chooses the name first, since
// the key, the welcome line and the reading all depend on it. The unlock methods change userData
// in memory and do not save; WriteProfileData does that, as CleanUpForExit has it do at quit. Most
// methods take the canvas lock and call one another while holding it, so they rely on a thread
// being able to take it again.
constexpr const char* kRecordKey = "userdata";
constexpr const char* kDamagedRecordKey = "userdata.damaged";
constexpr int kLowestMostLevel = 5;
constexpr int kAreaOpenedSound = 25;
constexpr int kPickerMovedSound = 0;
constexpr int kPickerStuckSound = 1;
constexpr int kFireworksAtLeast = 7;
constexpr int kMoreFireworks = 4;
constexpr int kQuickUnlockAreas = 4;

// Marks a record as both open and passed, whereas UnlockNextWorldMapArea only opens the next area
// and leaves its result alone.
void openRecord(ProgressRecord& record) {
    record.unlocked = 1;
    record.bestResult = 1;
}

}  // namespace

// The backslash is refused because profileKey uses it to separate the name from the record's key.
// Control characters and the empty name are refused too.
bool Tumbelo4Canvas::isUsableProfileName(const lang::String& name) {
    if (name.isEmpty()) return false;
    for (int i = 0; i < name.length(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and fall below 0x20 without
        // this cast, so names with accented letters could be refused.
        const auto c = static_cast<unsigned char>(name.charAt(i));
        if (c == '\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool Tumbelo4Canvas::profileKey(const char* what, lang::String& key) {
    if (!isUsableProfileName(profileName_)) {
        if (!profileName_.isEmpty())
            std::fprintf(stderr, "tumbelo4: the profile name \"%s\" cannot name a stored record\n",
                         profileName_.toUtf8().c_str());
        return false;
    }
    key = profileName_ + "\\" + what;
    return true;
}

// Areas count from 1 and nodes from 0. The pointer leads into userData itself, so writing through
// it changes the profile; callers must expect null for numbers out of range or before userData
// exists.
ProgressRecord* Tumbelo4Canvas::challengeRecord(int area, int node) {
    if (!userData || area < 1 || area > UserData::kAreas || node < 0 || node >= UserData::kNodesPerArea)
        return nullptr;
    return &userData->challengeRecords[area - 1][node];
}

// Null beyond the last area lets callers ask for area + 1 without checking for the end themselves.
ProgressRecord* Tumbelo4Canvas::areaRecord(int area) {
    if (!userData || area < 1 || area > UserData::kAreas) return nullptr;
    return &userData->areaRecords[area - 1];
}

void Tumbelo4Canvas::initializeUserData() {
    lang::Lock lock(*this, true);
    if (userData) {
        *userData = UserData();
    } else {
        userData = new UserData;
    }
    // A fresh profile needs one open area and one open mode to have anything to play.
    userData->areaRecords[0].unlocked = 1;
    userData->itemCounts[ITEM_CLASSIC_UNLOCK] = 1;
}

// Does nothing, and reports nothing to the caller, when there is no user data, no store or no
// usable profile name.
void Tumbelo4Canvas::WriteProfileData() {
    lang::Lock lock(*this, true);
    sprite::User* store = getUser();
    lang::String key;
    if (!userData || !store || !profileKey(kRecordKey, key)) return;
    lang::ByteArray bytes;
    ProfileBlob::write(*userData, bytes);
    store->setLargeDataOption(key, bytes);
}

// True means userData now holds the stored record. False covers a new profile, a record set aside
// as unreadable and a missing precondition alike; userData must exist beforehand and is not reset
// here.
bool Tumbelo4Canvas::ReadProfileData() {
    lang::Lock lock(*this, true);
    sprite::User* store = getUser();
    lang::String key;
    if (!userData || !store || !profileKey(kRecordKey, key)) return false;
    lang::ByteArray bytes;
    // The record is looked for as large data first and then as ordinary data under the same key.
    const bool blob = store->getLargeDataOption(key, bytes) || store->getDataOption(key, bytes);
    if (blob && ProfileBlob::read(bytes, *userData)) return true;
    // Kept for whoever wants to look at it; the next save writes a sound record in its place.
    lang::String aside;
    // The result needs no check: the same name passed the same test a few lines above, under the
    // same lock.
    profileKey(kDamagedRecordKey, aside);
    // Nothing stored: a new profile.
    if (!store->renameOption(key, aside)) return false;
    const std::string what = blob ? std::to_string(bytes.length) + " bytes long, not " +
                                        std::to_string(ProfileBlob::kSize)
                                  : std::string("not a block of bytes");
    std::fprintf(stderr,
                 "tumbelo4: the saved record of profile \"%s\" is %s; it is kept aside as \"%s\" and the "
                 "profile starts afresh\n",
                 profileName_.toUtf8().c_str(), what.c_str(), aside.toUtf8().c_str());
    lang::String notice = lang::String::getResourceString("PROGRESS_RESET");
    notice.replace("*name*", profileName_);
    ShowResetNotice(notice);
    return false;
}

void Tumbelo4Canvas::LoadDefaultProfile() {
    lang::Lock lock(*this, true);
    sprite::User* store = getUser();
    lang::String name = store ? store->getStringOption("MRUHSNAME", "") : lang::String();
    // Longer than the prompt lets a name be, it would run off the welcome line.
    if (!name.isEmpty() && (!isUsableProfileName(name) || name.length() > ProfileList::kMaxNameLength)) {
        std::fprintf(stderr, "tumbelo4: the last profile's name \"%s\" cannot name a stored record\n",
                     name.toUtf8().c_str());
        name = "";
    }
    // Set before the calls below, which read the field and not the local name. An unusable name
    // has become empty by now and leads to the prompt.
    profileName_ = name;
    if (name.isEmpty()) {
        if (auto* prompt = bound<ProfileInputPrompt>("profileinputprompt")) {
            // With no profile there is nothing to go back to, so the prompt cannot be cancelled.
            prompt->cancelAllowed = 0;
            prompt->show(true);
        }
        showNamed("blackdrop", true);
        return;
    }
    SetWelcomeText();
    ReadProfileData();
}

void Tumbelo4Canvas::SetWelcomeText() {
    lang::Lock lock(*this, true);
    if (!startMenu) return;
    if (auto* welcome = dynamic_cast<sprite::NewFontSprite*>(startMenu->getSpriteBase("welcomemessage")))
        welcome->setText((lang::String::getResourceString("welcomemessage") + " " + profileName_).c_str());
}

void Tumbelo4Canvas::ShowResetNotice(const lang::String& text) {
    lang::Lock lock(*this, true);
    if (!popUp) return;
    popUp->SetMode(PopUpDialog::MODE_NOTICE);
    popUp->setTitle(lang::String::getResourceString("RESET_NOTICE_TITLE"), false);
    popUp->setText(text, false);
    popUp->setPosition(kScreenWidth / 2 - popUp->getWidth() / 2, kScreenHeight / 2 - popUp->getHeight() / 2);
    popUp->PlaceOkButton();
    sprite::SpriteBase* backdrop = getSpriteBase("blackdrop");
    // Taken before the backdrop is shown. onPopUpOk restores this value when the notice closes;
    // read any later it would be true every time, and the backdrop would stay.
    backdropBeforeNotice_ = backdrop && backdrop->visible();
    showNamed("blackdrop", true);
    popUp->show(true);
}

// Reads the leading digits of areaName: "12b" gives 12, while an empty name or "x3" gives 0, which
// areaRecord rejects.
int Tumbelo4Canvas::getMapNumber() {
    int n = 0;
    for (int i = 0; i < areaName.length(); ++i) {
        const char c = areaName.charAt(i);
        if (c < '0' || c > '9') break;
        // Any number beyond the areas names none of them.
        if (n < 1000000) n = n * 10 + (c - '0');
    }
    return n;
}

// After the last area there is no next record to open, but the completed one is still marked and
// celebrated. The records are changed before the world map is told to update.
void Tumbelo4Canvas::UnlockNextWorldMapArea() {
    lang::Lock lock(*this, true);
    const int area = getMapNumber();
    ProgressRecord* current = areaRecord(area);
    if (!current) return;
    if (ProgressRecord* next = areaRecord(area + 1)) next->unlocked = 1;
    current->bestResult = 1;
    if (worldMap) {
        worldMap->RecordChallengeSuccess();
        worldMap->updateChallengeStates();
        worldMap->ShowNextAreaButton();
    }
    playAudio(kAreaOpenedSound);
    ShowFireworks(kFireworksAtLeast + board.getRandom().getInt(kMoreFireworks));
}

// Opens the area with all its nodes, and the record of the area after it without that area's
// nodes.
void Tumbelo4Canvas::UnlockArea(int area) {
    lang::Lock lock(*this, true);
    ProgressRecord* record = areaRecord(area);
    if (!record) return;
    openRecord(*record);
    if (worldMap) worldMap->updateChallengeStates();
    for (ProgressRecord& node : userData->challengeRecords[area - 1]) openRecord(node);
    if (ProgressRecord* next = areaRecord(area + 1)) openRecord(*next);
}

// Reaches areas 1 to 4 only, whatever the total. The record pointers are used unchecked, which
// holds as long as kQuickUnlockAreas does not exceed UserData::kAreas.
void Tumbelo4Canvas::UnlockAllAreas() {
    lang::Lock lock(*this, true);
    if (!userData) return;
    for (int area = 1; area <= kQuickUnlockAreas; ++area) {
        openRecord(*areaRecord(area));
        for (ProgressRecord& node : userData->challengeRecords[area - 1]) openRecord(node);
        if (worldMap) worldMap->updateChallengeStates();
    }
    for (int item = ITEM_CLASSIC_UNLOCK; item <= ITEM_PUZZLE_UNLOCK; ++item) userData->itemCounts[item] = 1;
}

// The prefix names three things: the options ending in "_maxLevel" and "_start", and the parlor's
// number sprite ending in "lvl".
void Tumbelo4Canvas::adjustStartingLevel(const char* prefix, int delta) {
    lang::Lock lock(*this, true);
    sprite::User* store = getUser();
    if (!store) return;
    const lang::String name(prefix);
    const int64_t most =
        std::max(store->getIntOption(name + "_maxLevel", kLowestMostLevel), kLowestMostLevel);
    const int old = store->getIntOption(name + "_start", 1);
    // Added in 64 bits so that a large stored value plus delta cannot overflow. With a stored
    // maximum of 3 the limit is still 5: from 5, a step up is held at 5, and from 1, a step down
    // stays at 1.
    const int64_t wanted = int64_t{old} + delta;
    const int fresh = static_cast<int>(wanted <= 0 ? 1 : std::min(wanted, most));
    store->setIntOption(name + "_start", fresh);
    if (gameParlor) {
        if (auto* shown =
                dynamic_cast<sprite::NumberSprite*>(gameParlor->getSpriteBase((name + "lvl").c_str())))
            shown->setNumber(fresh);
    }
    // An unchanged level means the picker is at its end, and gets the other sound.
    playAudio(fresh == old ? kPickerStuckSound : kPickerMovedSound);
}

// Works in three steps: a copy of the result under the lock, the global submission without it, and
// a second look at the screen under it again. Callers must not hold the lock when global is true,
// which is why onYesGlobal closes its own block first.
void Tumbelo4Canvas::setHighScore(bool global) {
    // The table takes the canvas monitor itself for a global entry, which it sends on its own
    // request thread.
    auto* table = bound<HighScoreSprite>("hscores");
    lang::String name;
    lang::String modeKey;
    int entered = 0;
    int enteredLevel = 0;
    {
        lang::Lock lock(*this, true);
        name = profileName_;
        // LoadDefaultProfile reads this option to choose the profile at the next start.
        if (sprite::User* store = getUser()) store->setStringOption("MRUHSNAME", name);
        entered = board.gameMode == MODE_PUZZLE ? GetPuzzleHighscore() : board.score;
        enteredLevel = board.level;
        modeKey = lang::String("M") + board.gameMode;
        if (!table) return;
        if (table->isHighscore(modeKey, entered)) {
            table->highscore(name, modeKey, enteredLevel, entered);
            // A local entry opens the table only when the score qualifies. A global one opens it
            // below in either case, so it is skipped here.
            if (!global) {
                showNamed("blackdrop", true);
                table->fadeIn();
            }
        }
        if (global) {
            showNamed("blackdrop", true);
            table->fadeIn();
        }
    }
    // Uses only the copies made above, since the board may change once the lock is released.
    if (global) table->addGlobalScore(name, modeKey, enteredLevel, entered);
    lang::Lock lock(*this, true);
    // While the table is open, the replay dialog is left to onClosed, which shows it when the
    // table closes after a game that is over.
    if (table->visible() || board.gameMode == MODE_PUZZLE) return;
    if (board.gameState == STATE_GAME_OVER) {
        showNamed("blackdrop", true);
        showNamed("replay", true);
    } else if (board.gameState == STATE_LOADING) {
        showNamed("blackdrop", false);
    }
}

void Tumbelo4Canvas::CleanUpForExit() {
    lang::Lock lock(*this, true);
    // A quit while the data still loads finds nothing bound, and nothing to save.
    if (!isLoaded() || !userData) return;
    // A success waiting for the pop-up's OK is recorded now, before the write, or quitting with
    // the pop-up open would lose it.
    if (popUp && areaMap && popUp->visible() && PopUpDialog::defersSuccess(popUp->getMode()))
        areaMap->RecordChallengeSuccess();
    WriteProfileData();
}
