/*
 * Plays the game through its window: each move reads a settled board, picks an action for the
 * given style, and clicks or pushes a line. A move that finds no settled board does nothing, so a
 * caller loops with a budget. The session supplies the screen, the pointer and the time scale, and
 * must outlive the player, which keeps a reference to it.
 */
#include "game/testing/AutoPlayer.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "game/testing/BoardPlayer.h"
#include "game/testing/GameLayout.h"
#include "game/testing/GameSession.h"
#include "game/testing/GameUnderXvfb.h"

AutoPlayer::AutoPlayer(GameSession& session, int firstRow)
    : session_(session), reader_(session.layout()), firstRow_(firstRow) {}

// Compares each reading with the one before it, not with the first, so a board that moves and then
// rests is still accepted. If the game ends or time runs out, the result stays empty.
BoardReader::Board AutoPlayer::settledBoard(long ms) {
    // The pointer off the board, so that no group shows its highlight.
    session_.restPointer();
    const auto readRows = [&] {
        BoardReader::Board b = reader_.read(session_.x().grab(reader_.area()));
        // Under the push cover the preview row is not to be trusted.
        if (!b.cells.empty() && firstRow_ > 0)
            for (int c = 0; c < b.columns; ++c) b.at(c, 0) = BoardReader::kEmpty;
        return b;
    };
    BoardReader::Board last = readRows(), settled;
    session_.x().waitUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            BoardReader::Board now = readRows();
            // An empty reading never counts as settled, even when two agree. The copy must be
            // taken before now is moved into last.
            if (!now.cells.empty() && now == last) settled = now;
            last = std::move(now);
            return !settled.cells.empty() || !session_.x().alive();
        },
        ms * GameSession::timeScale);
    return settled;
}

// Scans each column from the top down to its highest block, so gaps below it count: a top block in
// row 7 with firstRow 1 gives 7.
int AutoPlayer::height(const BoardReader::Board& board) const {
    int tallest = 0;
    for (int c = 0; c < board.columns; ++c)
        for (int r = board.rows - 1; r >= firstRow_; --r)
            if (board.at(c, r) != BoardReader::kEmpty) {
                tallest = std::max(tallest, r - firstRow_ + 1);
                break;
            }
    return tallest;
}

bool AutoPlayer::pushLine() {
    if (!session_.press("bcover")) return false;
    ++pushes_;
    return true;
}

AutoPlayer::Move AutoPlayer::move(Style style) {
    const BoardReader::Board board = settledBoard();
    if (board.cells.empty()) return kNone;
    if (style == kPushOnly) return pushLine() ? kPush : kNone;
    // If the push fails, control falls through to the search for a group.
    if (style == kPushWhileLow && height(board) < kHighBoard && pushLine()) return kPush;
    const std::optional<BoardPlayer::Press> press = BoardPlayer::choose(board, firstRow_);
    if (press) {
        session_.x().click(reader_.cellX(press->column), reader_.cellY(press->row));
        ++groups_;
        return kGroup;
    }
    return firstRow_ > 0 && pushLine() ? kPush : kNone;
}

bool AutoPlayer::playUntil(const std::function<bool()>& done, const std::function<Style()>& style,
                           int moves) {
    // The product is computed as long, so a large budget cannot overflow an int. Moves that did
    // nothing use up the budget too.
    for (long made = 0; made < long{moves} * GameSession::timeScale; ++made) {
        if (done()) return true;
        move(style());
    }
    return done();
}
