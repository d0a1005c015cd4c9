#!/usr/bin/env bash
# The whole game measured as a player runs it: the game that scripts/play builds and starts, started the
# same way, beside the measuring build for the frames' processor time. One line per figure, printed and
# written to build/bench/game_play.txt. A program given as the first argument is measured in place of
# the game that scripts/play builds (a build from before a change, say).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/play --build-only
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target bench_game_play
game=${1:-build-release/game/app/tumbelo4}
timed=${2:-build/game/app/tumbelo4-timed}
build/bench/bench_game_play build/bench/game_play.txt "$game" "$timed"
