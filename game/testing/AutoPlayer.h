#pragma once
// The automatic player at the real game: it waits until the board on the screen stands still, reads
// it (BoardReader), and presses the group BoardPlayer chooses, or the push cover to bring the next
// line in at once, as a player in a hurry does. It sees only the screen.
//
//     AutoPlayer auto(player);
//     while (player.shows("gameover") == false) auto.move(AutoPlayer::kGroupsFirst);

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
