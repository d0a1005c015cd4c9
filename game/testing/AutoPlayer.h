#pragma once
// The automatic player at the real game: it waits until the board on the screen stands still, reads
// it (BoardReader), and presses the group BoardPlayer chooses, or the push cover to bring the next
// line in at once, as a player in a hurry does. It sees only the screen.
//
//     AutoPlayer automatic(player);
//     automatic.playUntil([&] { return player.shows("gameover"); },
//                         [] { return AutoPlayer::kGroupsFirst; }, 400);

#include <functional>
#include <string>

#include "game/testing/BoardReader.h"

class GameSession;

class AutoPlayer {
public:
    enum Style {
        // A group when there is one, else a line pushed.
        kGroupsFirst,
        // A group while the board stands high, else a line pushed: a level's lines go quickly.
        kPushWhileLow,
        // Lines pushed only: the board fills.
        kPushOnly,
    };
    enum Move { kGroup, kPush, kNone };

    // The preview row is pressed only where there is no push cover (firstRow 0 in the puzzles).
    explicit AutoPlayer(GameSession& session, int firstRow = 1);

    // Waits (up to ms) for two readings of the board 80 ms apart to agree; the board read, or an
    // empty one when it never stood still or no board shows.
    BoardReader::Board settledBoard(long ms = 3000);
    // One move in that style; kNone when no board stood still or nothing could be pressed.
    Move move(Style style);
    // Moves in the style style() gives until done() holds (true; asked before each move and once after
    // the last) or the budget of moves is spent (false). The budget grows by the session's timeScale as
    // its waits do: a slower game takes more moves that find its board still moving.
    bool playUntil(const std::function<bool()>& done, const std::function<Style()>& style, int moves);
    // The tallest column's blocks, from firstRow up.
    int height(const BoardReader::Board& board) const;

    int groups() const { return groups_; }
    int pushes() const { return pushes_; }
    const BoardReader& reader() const { return reader_; }

    // A column standing this high or more makes kPushWhileLow clear groups.
    static constexpr int kHighBoard = 7;

private:
    bool pushLine();

    GameSession& session_;
    BoardReader reader_;
    int firstRow_;
    int groups_ = 0;
    int pushes_ = 0;
};
