// One scripted game per mode on the real canvas, from the start to its end: a player who presses a
// group every few frames for a while and then lets the board fill. The same seed plays the same
// game to the same score.

#include "game/canvas/tests/PlayFixture.h"

namespace {

constexpr int kGameOver = 7;
constexpr int kCountdownStats = 12;
constexpr int kPuzzleStats = 13;

struct ModeCase {
    const char* name;
    int mode;
    // The state the game ends in: game over, or the statistics the dispatcher closes.
    int endState;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class ScriptedGame : public PlayTest, public ::testing::WithParamInterface<ModeCase> {
public:
    // The size of the group of plain colour blocks at a cell.
    int groupAt(int column, int row, std::vector<bool>& seen) {
        const int colour = board().blocks[column][row];
        if (!isColour(colour)) return 0;
        int size = 0;
        std::vector<std::pair<int, int>> todo = {{column, row}};
        while (!todo.empty()) {
            auto [c, r] = todo.back();
            todo.pop_back();
            if (c < 0 || c >= Board::kColumns || r < board().baseRow() || r > board().topPlayableRow())
                continue;
            if (seen[size_t(c * Board::kRows + r)] || board().blocks[c][r] != colour) continue;
            seen[size_t(c * Board::kRows + r)] = true;
            ++size;
            todo.insert(todo.end(), {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}});
        }
        return size;
    }
    // Presses the largest (or the smallest) group of three or more; false when there is none.
    bool pressGroup(bool largest) {
        std::vector<bool> seen(Board::kColumns * Board::kRows, false);
        int best = largest ? 2 : 1000, bestColumn = -1, bestRow = -1;
        for (int c = 0; c < Board::kColumns; ++c) {
            for (int r = board().baseRow(); r <= board().topPlayableRow(); ++r) {
                const int size = groupAt(c, r, seen);
                if (size >= 3 && (largest ? size > best : size < best)) {
                    best = size;
                    bestColumn = c;
                    bestRow = r;
                }
            }
        }
        if (bestColumn < 0) return false;
        pressCell(bestColumn, bestRow);
        return true;
    }

    struct Outcome {
        int score;
        int frames;
        int presses;
        int endState;
    };
    // Plays a whole game of the mode from a seed; the player stops pressing after playFrames.
    Outcome play(int mode, unsigned seed, int playFrames) {
        game.reset();
        SetUp();
        chance_ = Chance{seed};
        canvas().setSystemRandom(&chance_);
        board().getRandom().seed(static_cast<long>(seed));
        start(mode);
        const int limit = 60000;
        int frame = 0;
        for (; frame < limit; ++frame) {
            const int state = board().gameState;
            if (state == kGameOver || state == kCountdownStats || state == kPuzzleStats) break;
            // Big groups first; then small ones, each owing the strategy mode a line, with the push
            // cover held down, until the board overflows.
            if (state == STATE_PLAYING && frame % 12 == 0) pressGroup(frame < playFrames);
            if (state == STATE_PLAYING && frame >= playFrames && board().pushRequest == 0) {
                sprite::SpriteBase* cover = named("bcover");
                game->hold(cover->getBounding().x + 100, cover->getBounding().y + 10);
            }
            game->step();
        }
        canvas().setSystemRandom(nullptr);
        return {board().score, frame, board().stats.presses, board().gameState};
    }

    // A seeded stand-in for the system generator.
    struct Chance : SystemRandom {
        explicit Chance(unsigned s = 1) : state(s) {}
        double fraction() override {
            state = state * 1103515245u + 12345u;
            return (state >> 8) / double(1u << 24);
        }
        unsigned state;
    };
    Chance chance_;
};

TEST_P(ScriptedGame, PlaysToItsEndAndReplaysFromTheSameSeed) {
    const ModeCase& c = GetParam();
    const Outcome first = play(c.mode, 7, 3000);
    EXPECT_EQ(first.endState, c.endState) << "after " << first.frames << " frames";
    EXPECT_GT(first.score, 0);
    const Outcome again = play(c.mode, 7, 3000);
    EXPECT_EQ(again.score, first.score);
    EXPECT_EQ(again.frames, first.frames);
    EXPECT_EQ(again.endState, first.endState);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScriptedGame,
                         ::testing::Values(ModeCase{"classic", MODE_CLASSIC, kGameOver},
                                           ModeCase{"relapse", MODE_RELAPSE, kGameOver},
                                           ModeCase{"strategy", MODE_STRATEGY, kGameOver},
                                           ModeCase{"puzzle", MODE_PUZZLE, kPuzzleStats},
                                           ModeCase{"slider", MODE_SLIDER, kGameOver},
                                           ModeCase{"continuous", MODE_CONTINUOUS, kGameOver},
                                           ModeCase{"countdown", MODE_COUNTDOWN, kCountdownStats}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

}  // namespace
