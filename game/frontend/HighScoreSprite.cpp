/*
 * Shows one mode's high scores, either from the local user store or from the online service, and
 * handles the dialog's buttons, scrolling and row highlight. State changes end in update, which
 * refills rows_ when asked, clamps the scroll offset and lays the rows out on a fixed set of text
 * sprites. Global tables reach replyCache_ only from the request thread, which askFor feeds and
 * starts; update then reads them from there. What the dialog shows is guarded by the ViewLock
 * monitor and the request queue by wantedMutex_, and the two are taken in that order. stopRequests
 * has to run before the members go, as the thread uses them.
 */
#include "game/frontend/HighScoreSprite.h"

#include <algorithm>
#include <cstdint>

#include "corelib/lang/Integer.h"
#include "corelib/lang/Lock.h"
#include "corelib/net/URL.h"
#include "corelib/platform/Platform.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/RichTTYSprite.h"
#include "engine/TextSprite.h"
#include "engine/User.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/frontend/GlobalScoreReply.h"
#include "game/frontend/ScoreCheck.h"
#include "toolkit/Font.h"

QW_DEFINE_CLASS(HighScoreSprite)

namespace {

constexpr int kFontSize = 14;
constexpr int kModes = 7;
// The highlighted row is shown in this visible line when the table is long enough.
constexpr int kHighlightLine = 5;
// The highlighted row's colour cycle, red through yellow and green back to red.
constexpr int kCycle[] = {0xEE0000, 0xEE2200, 0xEE4400, 0xEE6600, 0xEE8800, 0xEEAA00, 0xEECC00,
                          0xEEEE00, 0xCCEE00, 0xAAEE00, 0x88DD00, 0x66CC00, 0x44CC00, 0x44AA00,
                          0x668800, 0x886600, 0xAA4400, 0xCC2200, 0xEE0000};
constexpr int kCycleLength = static_cast<int>(sizeof kCycle / sizeof kCycle[0]);

// The game mode of a key "M0" to "M6", or -1.
int modeOf(const lang::String& key) {
    // Exactly two characters are accepted: "M6" gives 6, while "M7" and "M10" give -1. Callers
    // leave the mode picture or the key as it is on -1.
    if (key.length() != 2 || key.charAt(0) != 'M') return -1;
    const int n = key.charAt(1) - '0';
    return n >= 0 && n < kModes ? n : -1;
}

// Null when the loader has no name table or the child is of another type. Data files may thus omit
// children, and each use of such a pointer has to allow for null, as enable and showSprite below
// do.
template <class T>
T* childAs(sprite::DataLoader& loader, const char* name) {
    util::Hashtable* names = loader.getNameTable();
    return names ? dynamic_cast<T*>(names->get(name)) : nullptr;
}

void enable(sprite::ButtonSprite* button, bool on) {
    if (button) button->enable(on);
}

void showSprite(sprite::SpriteBase* s, bool on) {
    if (s) s->show(on);
}

}  // namespace

// The canvas monitor, or the dialog's own when there is no canvas (a dialog made on its own). No
// reference is taken: the canvas outlives the dialogs of its display list.
class HighScoreSprite::ViewLock {
public:
    // Methods holding this lock call others that take it again (update calls populateLocalScores,
    // for one), so the monitor has to be re-entrant.
    explicit ViewLock(HighScoreSprite& dialog)
        : lock_(Tumbelo4Canvas::g_CanvasInstance
                    ? static_cast<lang::Object&>(*Tumbelo4Canvas::g_CanvasInstance)
                    : static_cast<lang::Object&>(dialog),
                true) {}

private:
    lang::Lock lock_;
};

HighScoreSprite::HighScoreSprite() : DialogSprite(true) {
    // The dialog's data file names the rich-text class for its message.
    sprite::RichTTYSprite::forceInclude();
}

HighScoreSprite::~HighScoreSprite() {
    // First of all, since the request thread uses the members released below. The caller must not
    // hold the monitor here: the thread may need it to finish, and the join would wait for ever.
    stopRequests();
    lang::releaseAndClear(user_);
    for (int i = 0; i < texts_.length; ++i) lang::release(texts_.get(i));
    texts_.setSize(0);
}

void HighScoreSprite::setUser(sprite::User* user) {
    ViewLock lock(*this);
    lang::assignRef(user_, user);
}

void HighScoreSprite::setData(sprite::DataLoader& loader) {
    DialogSprite::setData(loader);
    ViewLock lock(*this);
    clear_ = childAs<sprite::ButtonSprite>(loader, "clear");
    close_ = childAs<sprite::ButtonSprite>(loader, "close");
    prompt_ = childAs<sprite::DialogSprite>(loader, "prompt");
    globals_ = childAs<sprite::ButtonSprite>(loader, "bglobals");
    personal_ = childAs<sprite::ButtonSprite>(loader, "bpersonal");
    scrollUp_ = childAs<sprite::ButtonSprite>(loader, "hsup");
    scrollDown_ = childAs<sprite::ButtonSprite>(loader, "hsdown");
    retry_ = childAs<sprite::ButtonSprite>(loader, "bretry");
    modeSprite_ = childAs<sprite::AnimateSprite>(loader, "mode");
    globalTitle_ = childAs<sprite::SpriteBase>(loader, "global");
    personalTitle_ = childAs<sprite::SpriteBase>(loader, "personal");
    message_ = childAs<sprite::RichTTYSprite>(loader, "message");
    const lang::IntArray& numbers = loader.getNumbers();
    // A number absent from the data file counts as 0, so a short list still gives a usable layout.
    topY_ = numbers.length > 0 ? numbers[0] : 0;
    nameX_ = numbers.length > 1 ? numbers[1] : 0;
    levelX_ = numbers.length > 2 ? numbers[2] : 0;
    scoreX_ = numbers.length > 3 ? numbers[3] : 0;
    buildTexts();
    if (prompt_) {
        // Above the texts: adding a child again moves it to the top.
        add(prompt_);
        prompt_->show(false);
    }
    imagesLoaded_ = true;
}

// Index i of texts_ encodes column and row: 0 to 7 are names, 8 to 15 levels, 16 to 23 scores and
// 24 to 31 ranks. Text 10, for example, has i / 8 = 1 and i % 8 = 2, the level of the third row.
// Texts of an earlier setData are taken out of the dialog before their reference is dropped.
void HighScoreSprite::buildTexts() {
    for (int i = 0; i < texts_.length; ++i) {
        remove(texts_.get(i));
        lang::release(texts_.get(i));
    }
    texts_.setSize(kTexts);
    lang::Ref<window::Font> font = lang::Ref<window::Font>::adopt(
        new window::Font(platform_independent::FontName(), window::Font::kBold, kFontSize));
    lang::Ref<window::FontMetrics> metrics = lang::Ref<window::FontMetrics>::adopt(font->getFontMetrics());
    // Row distance is the font height plus a fifth, in whole pixels: a height of 17 gives 102 / 5
    // = 20.
    const int pitch = metrics->getHeight() * 6 / 5;
    const int columns[3] = {nameX_, levelX_, scoreX_};
    for (int i = 0; i < kTexts; ++i) {
        auto* text =
            new sprite::TextSprite(font.get(), window::Color::white, window::Color::black, false, false);
        if (i < 3 * kVisibleRows)
            text->setPosition(columns[i / kVisibleRows], topY_ + (i % kVisibleRows) * pitch);
        else
            text->setPosition(nameX_, topY_ + (i - 3 * kVisibleRows) * pitch);
        text->show(true);
        add(text);
        texts_.set(i, text);  // the creator's reference
    }
}

void HighScoreSprite::hideTexts() {
    for (int i = 0; i < texts_.length; ++i) texts_.get(i)->show(false);
}

bool HighScoreSprite::isHighscore(const lang::String& key, int score) {
    ViewLock lock(*this);
    if (score == 0 || !user_) return false;
    // The comparison is strict, so a score that merely equals a stored one does not count through
    // that row.
    for (int i = 0; i < kVisibleRows; ++i)
        if (score > user_->getHighScoreScore(key, i)) return true;
    return false;
}

void HighScoreSprite::highscore(const lang::String& name, const lang::String& key, int level, int score) {
    ViewLock lock(*this);
    // View and highlight are reset even when the score does not qualify, so the caller always ends
    // up in the local table of key, just without a highlighted row.
    modeKey_ = key;
    highlightedRow_ = -1;
    highlightRank_ = kNoHighlight;
    global_ = false;
    if (score != 0 && user_) {
        bool beats = false;
        for (int i = 0; i < kVisibleRows && !beats; ++i) beats = score > user_->getHighScoreScore(key, i);
        if (beats) {
            // The store places the entry below the rows it ties with; its index is the new row's.
            const int row = user_->saveHighScore(name, key, level, score, 0);
            user_->setStringOption("MRUHSNAME", name);
            // Store rows count from 0 and ranks from 1, as in populateLocalScores: row 2 is
            // highlighted as rank 3. A negative row leaves the highlight off.
            if (row >= 0) highlightRank_ = row + 1;
            scrollOffset_ = 0;
        }
    }
    update(true);
}

void HighScoreSprite::setMode(const lang::String& key) {
    ViewLock lock(*this);
    modeKey_ = key;
    // Without the key's table at hand the global view would show an empty table as if it were the
    // service's; the player asks for it with "bglobals".
    if (global_ && !replyCache_.get(key)) {
        global_ = false;
        hideTexts();
        enable(retry_, false);
        showSprite(message_, false);
    }
    update(true);
}

void HighScoreSprite::populateLocalScores() {
    ViewLock lock(*this);
    rows_.removeAllElements();
    scrollOffset_ = 0;
    if (!user_) return;
    for (int i = 0; i < kVisibleRows; ++i) {
        const int score = user_->getHighScoreScore(modeKey_, i);
        // Empty slots are skipped but the rank still follows the slot: with slots 0 and 2 filled,
        // the table has two adjacent rows ranked 1 and 3.
        if (score < 1) continue;
        lang::Ref<Score> row = lang::Ref<Score>::adopt(new Score(
            user_->getHighScoreName(modeKey_, i), score, user_->getHighScoreLevel(modeKey_, i), i + 1));
        rows_.addElement(row.get());
    }
}

// Expects modeKey_, global_ and highlightRank_ to be set already. Populating comes first because
// it changes both the row count and the scroll offset, on which the clamping, the scroll buttons
// and the layout below depend.
void HighScoreSprite::update(bool populate) {
    ViewLock lock(*this);
    const int mode = modeOf(modeKey_);
    if (mode >= 0 && modeSprite_) modeSprite_->setFrame(mode);
    if (populate) {
        if (global_)
            populateGlobalScores();
        else
            populateLocalScores();
    }
    const int count = rows_.size();
    // Keeps the last page full: with 12 rows an offset of 9 becomes 4. With 5 rows the result is
    // -3, which the next line raises to 0.
    if (scrollOffset_ + kVisibleRows > count) scrollOffset_ = count - kVisibleRows;
    if (scrollOffset_ < 0) scrollOffset_ = 0;

    showSprite(globalTitle_, global_);
    showSprite(personalTitle_, !global_);
    enable(globals_, !global_);
    enable(personal_, global_);
    enable(scrollUp_, scrollOffset_ > 0);
    enable(scrollDown_, scrollOffset_ < count - kVisibleRows);

    // layoutRow sets this again if the highlighted row is among the visible ones. Once it has been
    // scrolled out of sight the value stays -1 and nextFrame cycles no colours.
    highlightedRow_ = -1;
    // The texts exist only after setData; before that an update changes the state without laying
    // anything out.
    if (texts_.length == kTexts) {
        for (int r = 0; r < kVisibleRows; ++r) {
            const int t = scrollOffset_ + r;
            layoutRow(r, t < count ? static_cast<Score*>(rows_.elementAt(t)) : nullptr);
        }
        // Levels and scores are shifted only after all rows are placed, because the shift depends
        // on the widest number. layoutRow puts each shown text back on its column's x first, so
        // repeated updates do not add up the shifts.
        centreColumn(kVisibleRows);
        centreColumn(2 * kVisibleRows);
    }
    // A local table without a row says so; in the global view the message box is the service's.
    if (!global_) {
        if (count == 0) {
            showMessage("hsempty");
        } else {
            showSprite(message_, false);
        }
    }
    // Clearing is offered only for a local table with at least one score on show; the prompt's
    // "bclear" acts on the user store, not on the service.
    bool scoreShown = false;
    for (int r = 0; r < kVisibleRows && texts_.length == kTexts; ++r)
        scoreShown |= texts_.get(2 * kVisibleRows + r)->visible();
    enable(clear_, scoreShown && !global_);
    enable(close_, true);
}

void HighScoreSprite::layoutRow(int r, Score* row) {
    sprite::TextSprite* rank = texts_.get(3 * kVisibleRows + r);
    sprite::TextSprite* name = texts_.get(r);
    sprite::TextSprite* level = texts_.get(kVisibleRows + r);
    sprite::TextSprite* score = texts_.get(2 * kVisibleRows + r);
    if (!row) {
        for (sprite::TextSprite* text : {rank, name, level, score}) text->show(false);
        return;
    }
    // Matching is by rank, not by position. If two visible rows carry the same rank both turn
    // yellow, and the lower one is recorded for the colour cycle.
    const bool highlighted = highlightRank_ != kNoHighlight && row->rank == highlightRank_;
    if (highlighted) highlightedRow_ = r;
    const window::Color& colour = highlighted ? window::Color::yellow : window::Color::white;
    auto place = [&](sprite::TextSprite* text, const lang::String& value, int alignment, int x) {
        text->setAlignment(alignment);
        text->setText(value.c_str());
        text->setPosition(x, text->getY());
        text->setColors(colour, window::Color::black);
        text->show(true);
    };
    place(rank, lang::String(row->rank) + ".", 2, nameX_ - 3);
    place(name, row->name, 0, nameX_);
    // Hidden first, then shown again by place if there is something to show: a level of 0 or less
    // stays blank, whereas a score of 0 is still printed and only a negative one is hidden.
    level->show(false);
    if (row->level > 0) place(level, lang::String::formatNumber(row->level), 2, levelX_);
    score->show(false);
    if (row->score >= 0) place(score, lang::String::formatNumber(row->score), 2, scoreX_);
}

// The shown numbers of one column, from the first row down to the first gap, move right by half the
// widest of them, so that the right-aligned column is centred on its x.
void HighScoreSprite::centreColumn(int first) {
    int shown = 0;
    int widest = 0;
    while (shown < kVisibleRows && texts_.get(first + shown)->visible()) {
        widest = std::max(widest, texts_.get(first + shown)->getWidth());
        ++shown;
    }
    // With a widest number of 41 pixels every counted text moves 20 to the right. Rows below a gap
    // keep the position layoutRow gave them.
    for (int r = 0; r < shown; ++r) texts_.get(first + r)->movePosition(widest / 2, 0);
}

void HighScoreSprite::setGlobal(bool global) {
    ViewLock lock(*this);
    hideTexts();
    enable(retry_, false);
    showSprite(message_, false);
    global_ = global;
    // A cached table is shown without asking the service again. The message set here survives the
    // update below, which leaves the message box alone in the global view.
    if (global && !replyCache_.get(modeKey_)) {
        if (net::URL::getScoreServiceBase().isEmpty()) {
            showMessage("notconnect");
        } else {
            showMessage("getglob");
            // Asked for with a probe, so that an unreachable host is reported as "notconnect"
            // before any request is sent.
            askFor({modeKey_, true});
        }
    }
    update(true);
}

void HighScoreSprite::handleAction(const lang::String& button) {
    // "bglobals" and "bretry" both lead to the global view, and only "bmode" keeps the current
    // one. A retry asks the service again because requestFailed has removed the key's table from
    // the cache.
    bool global = true;
    {
        ViewLock lock(*this);
        if (button.equalsIgnoreCase("bmode")) {
            highlightRank_ = kNoHighlight;
            const int mode = modeOf(modeKey_);
            // The modulo wraps from the last mode to the first: "M6" gives (6 + 1) % 7 = 0, hence
            // "M0".
            if (mode >= 0) modeKey_ = lang::String("M") + (mode + 1) % kModes;
            global = global_;
        } else if (button.equalsIgnoreCase("bglobals")) {
            highlightRank_ = kNoHighlight;
        } else if (!button.equalsIgnoreCase("bretry")) {
            return;
        }
    }
    setGlobal(global);
}

bool HighScoreSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    {
        ViewLock lock(*this);
        if (visible_ && highlightedRow_ >= 0 && texts_.length == kTexts) {
            // Brings a negative frame into range, since % keeps the sign in C++: -1 gives 18 with
            // the 19 colours. A multiple such as -19 gives 19, which the modulo in the loop turns
            // into 0. Each column runs one colour ahead of the one before it.
            const int f = frame % kCycleLength + (frame < 0 ? kCycleLength : 0);
            for (int column = 0; column < 4; ++column) {
                const window::Color colour(kCycle[(f + column) % kCycleLength]);
                texts_.get(column * kVisibleRows + highlightedRow_)->setColors(colour, window::Color::black);
            }
        }
        if (scrollHeld_) {
            // The press itself has already scrolled one row. The next ten frames only count down,
            // and from then on each frame scrolls one more row until the end of the table or
            // mouseUp. actionString still names the held button during that time.
            if (repeatCounter_ > 0) {
                --repeatCounter_;
            } else if (actionString.equalsIgnoreCase("hsup") && scrollOffset_ > 0) {
                --scrollOffset_;
                update(false);
            } else if (actionString.equalsIgnoreCase("hsdown") &&
                       scrollOffset_ < rows_.size() - kVisibleRows) {
                ++scrollOffset_;
                update(false);
            }
        }
    }
    return DialogSprite::nextFrame(frame, changed, region);
}

bool HighScoreSprite::keyDown(window::Event*) {
    return false;
}

int HighScoreSprite::mouseDown(window::Event* e) {
    ViewLock lock(*this);
    if (!visible_) {
        actionString = lang::String();
        return DIALOG_MISS;
    }
    // The dialog is modal: a press outside it is swallowed rather than passed on as a miss.
    if (!hittest(e->x, e->y)) {
        actionString = lang::String();
        return DIALOG_SWALLOWED;
    }
    // While the prompt is open it receives all presses inside the dialog, and the dialog's own
    // buttons are out of reach until "bclear" or "bnoclear" is pressed.
    if (promptOpen_) {
        actionString = lang::String();
        if (!prompt_) return DIALOG_SWALLOWED;
        // The prompt is a child and expects coordinates relative to the dialog: with the dialog at
        // x 100, a press at 130 reaches it as 30. The event is restored afterwards because it
        // belongs to the caller.
        e->x -= x_;
        e->y -= y_;
        const int answer = prompt_->mouseDown(e);
        e->x += x_;
        e->y += y_;
        if (answer != DIALOG_BUTTON) return DIALOG_SWALLOWED;
        const bool clear = prompt_->actionString.equalsIgnoreCase("bclear");
        if (clear || prompt_->actionString.equalsIgnoreCase("bnoclear")) {
            if (clear && user_) user_->clearHighScores(modeKey_);
            if (clear) update(true);
            prompt_->show(false);
            promptOpen_ = false;
        }
        return DIALOG_SWALLOWED;
    }
    const int answer = DialogSprite::mouseDown(e);
    if (answer != DIALOG_BUTTON) return answer;
    const lang::String button = actionString;
    if (button.equalsIgnoreCase("clear")) {
        if (prompt_) {
            prompt_->show(true);
            promptOpen_ = true;
        }
    } else if (button.equalsIgnoreCase("close")) {
        show(false);
        return DIALOG_CLOSED;
    } else if (button.equalsIgnoreCase("bpersonal")) {
        // Handled here under the monitor, unlike "bglobals", because the local view never needs
        // the service.
        highlightRank_ = kNoHighlight;
        setGlobal(false);
    } else if (button.equalsIgnoreCase("hsup")) {
        if (scrollOffset_ > 0) {
            scrollHeld_ = true;
            repeatCounter_ = kScrollRepeatDelay;
            --scrollOffset_;
            update(false);
        }
    } else if (button.equalsIgnoreCase("hsdown")) {
        scrollHeld_ = true;
        repeatCounter_ = kScrollRepeatDelay;
        // No bounds test is needed: if the offset runs past the last page, update pulls it back.
        // With 12 rows, 4 becomes 5 and then 4 again.
        ++scrollOffset_;
        update(false);
    } else if (button.equalsIgnoreCase("bmode") || button.equalsIgnoreCase("bretry") ||
               button.equalsIgnoreCase("bglobals")) {
        // The canvas hands these back to handleAction, which asks the score service for tables.
        actionString = lang::String("HighScore:") + button;
    }
    return DIALOG_BUTTON;
}

int HighScoreSprite::mouseUp(window::Event* e) {
    {
        ViewLock lock(*this);
        // Ends the scroll repeat. The monitor is given up again before the base class handles the
        // event.
        scrollHeld_ = false;
        actionString = lang::String();
    }
    return DialogSprite::mouseUp(e);
}

// --- The score service -------------------------------------------------------------------------

lang::String HighScoreSprite::encodeScore(const lang::String& name, const lang::String& gameId, int level,
                                          int score) {
    return ScoreCheck::encode(ScoreServiceClient::wireName(name), gameId.view(), level, score,
                              ScoreCheck::saltOf(lang::Math::random()));
}

// Call with the monitor held, as the callers here do. The old text is cleared first because
// appendText would add to it.
void HighScoreSprite::showMessage(const char* key) {
    if (!message_) return;
    message_->clearText();
    message_->appendText(lang::String::getResourceString(key));
    message_->show(true);
}

void HighScoreSprite::requestFailed(const lang::String& key) {
    // Dropped even when another table is on show, so that the next visit to this key asks the
    // service again instead of finding an old table.
    replyCache_.remove(key);
    if (!showsGlobal(key)) return;
    showMessage("hserror");
    enable(retry_, true);
}

void HighScoreSprite::storeReply(const lang::String& key, GlobalScoreReply* reply) {
    replyCache_.remove(key);
    replyCache_.put(key, reply);
}

// Must run without the monitor, since it can last as long as the time-out. stopping_ goes along so
// that stopRequests can cut the fetch short. A failed fetch and a reply that does not parse both
// give a null reference, so callers treat them alike.
lang::Ref<GlobalScoreReply> HighScoreSprite::request(const lang::String& text, int timeoutMs) {
    std::string reply;
    if (!ScoreServiceClient::fetch(text, timeoutMs, reply, &stopping_)) return {};
    return lang::Ref<GlobalScoreReply>::adopt(GlobalScoreReply::parse(reply));
}

// The front submission is copied under the monitor, sent without it and removed only once its
// reply has arrived, so a failure leaves it at the front for the next attempt. pop_front removes
// the one just sent because addGlobalScore appends at the back and only the request thread
// removes.
bool HighScoreSprite::sendPendingSubmissions(const lang::String& key, bool& keyArrived) {
    for (;;) {
        PendingSubmission next;
        int timeoutMs;
        {
            ViewLock lock(*this);
            if (pending_.empty()) return true;
            next = pending_.front();
            timeoutMs = submissionTimeoutMs;
            if (showsGlobal(key)) showMessage("globsubmit");
        }
        lang::Ref<GlobalScoreReply> reply = request(next.request, timeoutMs);
        ViewLock lock(*this);
        if (!reply) return false;
        pending_.pop_front();
        storeReply(next.modeKey, reply.get());
        if (next.modeKey.equals(key)) keyArrived = true;
    }
}

bool HighScoreSprite::getGlobalScores(const TableWanted& wanted) {
    const lang::String& key = wanted.modeKey;
    // The probe runs before the monitor is taken, so a slow network does not hold up the dialog.
    // When it fails, pending submissions stay queued and cached tables are kept.
    if (wanted.probe && !net::URL::checkConnected()) {
        ViewLock lock(*this);
        if (showsGlobal(key)) showMessage("notconnect");
        return false;
    }
    bool resend = false;
    int timeoutMs;
    {
        ViewLock lock(*this);
        // Remembers whether submissions were waiting, because sending them replaces the message
        // with "globsubmit"; "getglob" then has to be put back before the table itself is
        // requested.
        resend = !pending_.empty();
        timeoutMs = tableTimeoutMs;
    }
    bool arrived = false;
    bool delivered = sendPendingSubmissions(key, arrived);
    // A reply to a submission for this key already is its current table, so the separate request
    // is skipped.
    if (delivered && !arrived) {
        if (resend) {
            ViewLock lock(*this);
            if (showsGlobal(key)) showMessage("getglob");
        }
        lang::Ref<GlobalScoreReply> reply = request(ScoreServiceClient::tableRequest(key), timeoutMs);
        ViewLock lock(*this);
        delivered = reply.get() != nullptr;
        if (reply) storeReply(key, reply.get());
    }
    ViewLock lock(*this);
    // Before the update, so that a failed key shows no rows. The error text remains because update
    // does not touch the message in the global view; only a delivered table hides it.
    if (!delivered) requestFailed(key);
    if (showsGlobal(key)) {
        update(true);
        if (delivered) showSprite(message_, false);
    }
    return delivered;
}

void HighScoreSprite::askFor(const TableWanted& wanted) {
    std::lock_guard<std::mutex> lock(wantedMutex_);
    if (stopping_) return;
    // A table already on its way is not asked for twice; but a submission made meanwhile may come
    // too late for the request under way, so it asks again.
    if (wanted.probe && busy_ && fetching_.equals(wanted.modeKey)) return;
    // At most one waiting entry per key. If either of the two requests came without a probe the
    // merged one has none, so a submission is not held back by the connection test.
    for (TableWanted& w : wanted_) {
        if (!w.modeKey.equals(wanted.modeKey)) continue;
        w.probe = w.probe && wanted.probe;
        return;
    }
    wanted_.push_back(wanted);
    // The new thread blocks on wantedMutex_ until this method returns. After stopRequests no
    // thread can be started again, because of the stopping_ test above.
    if (!requestThread_.joinable()) requestThread_ = std::thread(&HighScoreSprite::runRequests, this);
    wantedChanged_.notify_all();
}

void HighScoreSprite::runRequests() {
    for (;;) {
        TableWanted next;
        {
            std::unique_lock<std::mutex> lock(wantedMutex_);
            wantedChanged_.wait(lock, [&] { return stopping_ || !wanted_.empty(); });
            if (stopping_) return;
            next = wanted_.front();
            wanted_.pop_front();
            // Set under the same lock as the removal from the queue. Otherwise waitForRequests
            // could find the queue empty and nothing busy while this table is still to be fetched.
            fetching_ = next.modeKey;
            busy_ = true;
        }
        // Runs without wantedMutex_: it takes the monitor, while askFor takes wantedMutex_ with
        // the monitor held, so keeping the mutex here could deadlock.
        getGlobalScores(next);
        {
            std::lock_guard<std::mutex> lock(wantedMutex_);
            busy_ = false;
        }
        // Wakes waitForRequests. It shares the condition variable with the request thread, hence
        // notify_all: a single wake-up could go to the wrong waiter.
        wantedChanged_.notify_all();
    }
}

void HighScoreSprite::waitForRequests() {
    std::unique_lock<std::mutex> lock(wantedMutex_);
    wantedChanged_.wait(lock, [&] { return stopping_ || (wanted_.empty() && !busy_); });
}

void HighScoreSprite::stopRequests() {
    {
        std::lock_guard<std::mutex> lock(wantedMutex_);
        // Set under the mutex although it is atomic, so that a thread between testing its
        // condition and going to sleep cannot miss the wake-up.
        stopping_ = true;
        wanted_.clear();
    }
    wantedChanged_.notify_all();
    // Joined after the mutex is released, since runRequests takes it once more to clear busy_.
    if (requestThread_.joinable()) requestThread_.join();
}

void HighScoreSprite::addGlobalScore(const lang::String& name, const lang::String& key, int level,
                                     int score) {
    const bool service = !net::URL::getScoreServiceBase().isEmpty();
    ViewLock lock(*this);
    modeKey_ = key;
    highlightRank_ = kNoHighlight;
    hideTexts();
    enable(retry_, false);
    global_ = true;
    if (service) {
        const lang::String check = encodeScore(name, ScoreServiceClient::kGameId, level, score);
        pending_.push_back({key, ScoreServiceClient::submissionRequest(name, key, check, score)});
        // The reply to the submission is the key's table as it now stands.
        replyCache_.remove(key);
        // Without a probe: the request goes straight out, and it is queued even if the same key is
        // being fetched right now.
        askFor({key, false});
    }
    update(true);
    showMessage(service ? "globsubmit" : "notconnect");
}

void HighScoreSprite::populateGlobalScores() {
    ViewLock lock(*this);
    rows_.removeAllElements();
    auto* reply = static_cast<GlobalScoreReply*>(replyCache_.get(modeKey_));
    // No cached table leaves the view with no rows, which is the normal state while a request is
    // on its way.
    if (!reply) return;
    scrollOffset_ = 0;
    for (const GlobalScoreReply::Entry& entry : reply->entries()) {
        lang::Ref<Score> row =
            lang::Ref<Score>::adopt(new Score(entry.name, entry.score, entry.level, entry.rank));
        rows_.addElement(row.get());
    }
    // Once every row is read, so that a highlight given before the entries places its row as well.
    if (reply->highlight() != GlobalScoreReply::kNoHighlight) {
        highlightRank_ = reply->highlight();
        // Rank 12 gives offset 7, so its row, index 11, appears at visible index 4, the fifth
        // line; rank 3 gives -2, clamped to 0. 64 bits keep the subtraction from overflowing for
        // an extreme rank in the reply. The upper limit only keeps the offset inside the table,
        // and update then fills the last page.
        const int64_t offset = int64_t{highlightRank_} - kHighlightLine;
        scrollOffset_ = static_cast<int>(std::clamp<int64_t>(offset, 0, std::max(0, rows_.size() - 1)));
    }
}

// --- What the dialog shows ----------------------------------------------------------------------

lang::String HighScoreSprite::getModeKey() {
    // The lock covers this one read. Two getters called in a row may see different states if the
    // request thread updates the dialog in between.
    ViewLock lock(*this);
    return modeKey_;
}

bool HighScoreSprite::isGlobalView() {
    ViewLock lock(*this);
    return global_;
}

int HighScoreSprite::getHighlightRank() {
    ViewLock lock(*this);
    return highlightRank_;
}

int HighScoreSprite::getHighlightedRow() {
    ViewLock lock(*this);
    return highlightedRow_;
}

int HighScoreSprite::getScrollOffset() {
    ViewLock lock(*this);
    return scrollOffset_;
}

int HighScoreSprite::getRowCount() {
    ViewLock lock(*this);
    return rows_.size();
}

bool HighScoreSprite::getRow(int i, lang::String& name, int& score, int& level, int& rank) {
    ViewLock lock(*this);
    // When this returns false the output arguments keep their old values.
    if (i < 0 || i >= rows_.size()) return false;
    const auto* row = static_cast<Score*>(rows_.elementAt(i));
    name = row->name;
    score = row->score;
    level = row->level;
    rank = row->rank;
    return true;
}

sprite::TextSprite* HighScoreSprite::getText(int i) {
    ViewLock lock(*this);
    // The pointer is borrowed: another setData or the destructor releases the dialog's reference
    // to the text.
    return texts_.at(i);
}

int HighScoreSprite::getPendingSubmissionCount() {
    ViewLock lock(*this);
    return static_cast<int>(pending_.size());
}

bool HighScoreSprite::hasCachedTable(const lang::String& key) {
    ViewLock lock(*this);
    // A table without entries also counts as cached, since its reply is an object like any other.
    return replyCache_.get(key) != nullptr;
}
