// Reads arbitrary bytes as a puzzle file: an even first byte as the parlor puzzles, an odd one as a
// quest puzzle; whatever loads is then looked up cell by cell as the canvas looks it up.

#include <cstddef>
#include <cstdint>

#include "corelib/io/ByteArrayInputStream.h"
#include "game/board/ParlorPuzzles.h"
#include "game/board/QuestPuzzle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1 << 20) return 0;
    io::ByteArrayInputStream in(data + 1, static_cast<int>(size - 1));
    if (data[0] % 2 == 0) {
        const ParlorPuzzles puzzles = ParlorPuzzles::read(in);
        lang::IntArray levels;
        puzzles.levelData(levels);
        for (int p = 0; p <= puzzles.count() + 1; ++p) puzzles.blockCode(p, p % 17 - 1, p % 13 - 1);
        return 0;
    }
    const QuestPuzzle puzzle = QuestPuzzle::read(in);
    for (const QuestPuzzle::Click& click : puzzle.solution) puzzle.blockCode(click.row, click.column);
    return 0;
}
