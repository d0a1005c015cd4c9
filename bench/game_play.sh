#!/usr/bin/env bash
# The whole game measured as a player runs it: start-up to the first start-menu frame, the median and
# 99th-percentile processor time of a frame in play, and resident memory, one line each, printed and
# written to build/bench/game_play.txt. Builds what it needs in build/ (the tests' configuration).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target bench_game_play
build/bench/bench_game_play build/bench/game_play.txt
