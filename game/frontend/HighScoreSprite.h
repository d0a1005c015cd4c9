#pragma once
// The high-score dialog "hscores": one table of a high-score mode key ("M" and the game mode, "M0" to
// "M6"), eight rows at a time (rank, name, level, score), either the local table of the user store or
// the global table of the online score service. A new local entry, or the entry the service reports
// as just submitted, is shown in cycling colours.
//
// Threads: presses and frame steps arrive under the canvas monitor. The score service is asked on the
// dialog's own request thread, one request at a time: handleAction, addGlobalScore and setGlobal(true)
// only ask for a table and return at once, so the dialog answers every press while a request runs.
// The request thread takes the monitor only around each change of what the dialog shows, never while
// a request runs. The canvas monitor (the dialog's own when there is no canvas) guards the rows, the
// view and the texts.
//
// The dialog's data file: "<data>" holds the top y of the first row and the x of the name, level and
// score columns; its sprites include the buttons "clear", "close", "bglobals", "bpersonal", "hsup",
// "hsdown", "bmode" and "bretry", the framed sprite "mode" (frame n for "Mn"), the titles "global" and
// "personal", the rich-text "message" and the dialog "prompt" with the buttons "bclear" and "bnoclear".

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "corelib/lang/Arrays.h"
#include "corelib/util/Hashtable.h"
#include "corelib/util/Vector.h"
#include "engine/DialogSprite.h"
#include "game/frontend/ScoreServiceClient.h"

namespace sprite {
class AnimateSprite;
class ButtonSprite;
class RichTTYSprite;
class TextSprite;
class User;
}  // namespace sprite

class GlobalScoreReply;

class HighScoreSprite : public sprite::DialogSprite {
    QW_DECLARE_CLASS(HighScoreSprite)

public:
    static constexpr int kVisibleRows = 8;
    // Names, levels, scores and ranks of the visible rows, eight of each.
    static constexpr int kTexts = 4 * kVisibleRows;
    // Frames a held scroll button waits before it repeats.
    static constexpr int kScrollRepeatDelay = 10;
    static constexpr int kNoHighlight = -1;

    // One row of the table shown.
    class Score : public lang::Object {
    public:
        Score(const lang::String& playerName, int rowScore, int rowLevel, int rowRank)
            : name(playerName), score(rowScore), level(rowLevel), rank(rowRank) {}

        lang::String name;
        int score;
        int level;
        int rank;

        bool typeof(const char* n) const override { return nameIs(n, "Scores") || Object::typeof(n); }
        const char* classname() const override { return "Scores"; }
    };

    // Modal; local view of "M0".
    HighScoreSprite();
    ~HighScoreSprite() override;

    // Keeps the store that holds the local tables, with a reference.
    void setUser(sprite::User* user);
    // Finds the children, takes the four layout numbers and makes the 32 texts.
    void setData(sprite::DataLoader& loader) override;

    // False for a score of 0; else true when it beats one of the first eight rows of the key's local
    // table (any positive score while fewer than eight are stored).
    bool isHighscore(const lang::String& key, int score);
    // Enters a qualifying score in the local table, stores name as "MRUHSNAME", highlights the new
    // row, and shows the local table of key.
    void highscore(const lang::String& name, const lang::String& key, int level, int score);
    // Shows key's table in the current view; the global view only when the key's table is cached, the
    // local view otherwise.
    void setMode(const lang::String& key);
    // Lays the rows out again; with populate, reads them again first.
    void update(bool populate);
    void populateLocalScores();
    // Switches the view; the global view asks for the key's table when none is cached.
    void setGlobal(bool global);
    // "bmode", "bretry" and "bglobals", handed back by the canvas without its monitor.
    using sprite::SpriteBase::handleAction;
    void handleAction(const lang::String& button);

    // The highlighted row's colour cycle and the scroll repeat, then the dialog's step.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // Takes no key.
    bool keyDown(window::Event* e) override;
    int mouseDown(window::Event* e) override;
    int mouseUp(window::Event* e) override;

    // The score service. A table asked for is fetched on the request thread: first the pending
    // submissions are sent, oldest first, each reply filed under its own mode key, then, unless one of
    // them was for that key, the key's table is requested. While the dialog shows that key's global
    // table it says so: "notconnect" when the host is not reachable; "hserror" and "bretry" when a
    // request fails (that submission and those after it stay pending). A reply is kept whatever the
    // dialog shows meanwhile.
    //
    // Enters the entry as pending, shows the global view of key with "globsubmit" and asks for key's
    // table, which the reply to the submission holds. Without a service nothing is sent and
    // "notconnect" is shown.
    void addGlobalScore(const lang::String& name, const lang::String& key, int level, int score);
    // Waits until every table asked for has been fetched or has failed, and what the dialog shows
    // follows. Without the canvas monitor.
    void waitForRequests();
    // Ends the request thread: a request under way is abandoned and those waiting are dropped; nothing
    // is asked afterwards. Without the canvas monitor; the canvas calls it before it goes.
    void stopRequests();
    // The check string of a submission, with a fresh salt.
    static lang::String encodeScore(const lang::String& name, const lang::String& gameId, int level,
                                    int score);
    // The rows of the current key's cached global table; its highlight, when it has one, becomes the
    // highlight rank and places that row in the fifth visible line.
    void populateGlobalScores();

    // What the dialog shows, each read under the monitor.
    lang::String getModeKey();
    bool isGlobalView();
    int getHighlightRank();
    // The visible row (0 to 7) that shows the highlight rank, or -1.
    int getHighlightedRow();
    int getScrollOffset();
    int getRowCount();
    // A copy of table row i; false outside the rows.
    bool getRow(int i, lang::String& name, int& score, int& level, int& rank);
    // Text i of the 32 (names, levels, scores, ranks), without an added reference; null before setData.
    sprite::TextSprite* getText(int i);
    int getPendingSubmissionCount();
    bool hasCachedTable(const lang::String& key);

    // Time-outs of the score-service requests.
    int tableTimeoutMs = ScoreServiceClient::kTableTimeoutMs;
    int submissionTimeoutMs = ScoreServiceClient::kSubmissionTimeoutMs;

    bool typeof(const char* name) const override {
        return nameIs(name, "HighScoreSprite") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "HighScoreSprite"; }

private:
    // A submission that has not reached the service: its mode key and its whole request.
    struct PendingSubmission {
        lang::String modeKey;
        lang::String request;
    };
    // A table the request thread is to fetch; probe: test first whether the host is reachable.
    struct TableWanted {
        lang::String modeKey;
        bool probe = true;
    };
    class ViewLock;

    void buildTexts();
    void hideTexts();
    // Clears "message", writes the text item key into it and shows it.
    void showMessage(const char* key);
    void requestFailed(const lang::String& key);
    void storeReply(const lang::String& key, GlobalScoreReply* reply);
    // True while the dialog shows key's global table.
    bool showsGlobal(const lang::String& key) const { return global_ && modeKey_.equals(key); }
    // Under the monitor: has the request thread fetch the table (started on first use).
    void askFor(const TableWanted& wanted);
    void runRequests();
    // On the request thread: the pending submissions, then the table; true when the table arrived.
    bool getGlobalScores(const TableWanted& wanted);
    // One request without the monitor: the parsed reply, or null when it failed or did not parse.
    lang::Ref<GlobalScoreReply> request(const lang::String& text, int timeoutMs);
    // False at the first submission that fails; sets keyArrived when one was for key.
    bool sendPendingSubmissions(const lang::String& key, bool& keyArrived);
    void layoutRow(int r, Score* row);
    void centreColumn(int first);

    sprite::User* user_ = nullptr;
    sprite::ButtonSprite* clear_ = nullptr;
    sprite::ButtonSprite* close_ = nullptr;
    sprite::DialogSprite* prompt_ = nullptr;
    sprite::ButtonSprite* globals_ = nullptr;
    sprite::ButtonSprite* personal_ = nullptr;
    sprite::ButtonSprite* scrollUp_ = nullptr;
    sprite::ButtonSprite* scrollDown_ = nullptr;
    sprite::ButtonSprite* retry_ = nullptr;
    sprite::AnimateSprite* modeSprite_ = nullptr;
    sprite::SpriteBase* globalTitle_ = nullptr;
    sprite::SpriteBase* personalTitle_ = nullptr;
    sprite::RichTTYSprite* message_ = nullptr;
    int highlightedRow_ = -1;
    int highlightRank_ = kNoHighlight;
    lang::String modeKey_{"M0"};
    std::deque<PendingSubmission> pending_;
    int nameX_ = 0;
    int levelX_ = 0;
    int scoreX_ = 0;
    int topY_ = 0;
    lang::TArray<sprite::TextSprite> texts_;  // a reference to each
    util::Hashtable replyCache_;              // mode key -> GlobalScoreReply
    int scrollOffset_ = 0;
    int repeatCounter_ = 0;
    util::Vector rows_{10};
    bool promptOpen_ = false;
    bool global_ = false;
    bool scrollHeld_ = false;

    // The request thread's work, guarded by wantedMutex_ alone (taken after the monitor, never before).
    std::mutex wantedMutex_;
    std::condition_variable wantedChanged_;
    std::deque<TableWanted> wanted_;
    lang::String fetching_;  // the key of the table under way
    bool busy_ = false;
    std::atomic<bool> stopping_{false};
    std::thread requestThread_;
};
