#!/usr/bin/env bash
# The game beside three other same-game programs of Debian, measured by the same script (bench/game_play.sh
# for the game, bench_game_play --peer for the others): GNOME Swell Foop, KDE Klickety and the samegame of
# Simon Tatham's Puzzles, installed with apt-get when missing. Prints every figure and the game's ratio to
# each peer (below 1 means the game uses less); the lines go to build/bench/peers.txt as well.
set -euo pipefail
cd "$(dirname "$0")/.."

peers=(swell-foop klickety sgt-puzzles)
missing=()
for p in "${peers[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

bash bench/game_play.sh
out=build/bench
# Desktop programs expect a session bus, as every desktop session has one (Klickety ends without it).
bus=$(mktemp)
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$bus" 4>"$bus.pid"
trap 'kill "$(cat "$bus.pid")"; rm -f "$bus" "$bus.pid"' EXIT
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$bus")
export DBUS_SESSION_BUS_ADDRESS
declare -A program=([swell-foop]=/usr/games/swell-foop [klickety]=/usr/games/klickety
                    [samegame]=/usr/games/sgt-samegame)
names=(swell-foop klickety samegame)
for name in "${names[@]}"; do
  build/bench/bench_game_play --peer "$out/peer-$name.txt" "$name" "${program[$name]}"
done

value() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }
{
  for name in "${names[@]}"; do
    for key in play_cpu rest_cpu rss_mb shown_ms; do
      game=$(value "$out/game_play.txt" "$key")
      peer=$(value "$out/peer-$name.txt" "$key")
      awk -v n="$name" -v k="$key" -v g="$game" -v p="$peer" \
        'BEGIN { printf "game / %s, %s: %s / %s = %s\n", n, k, g, p, (p > 0 ? sprintf("%.2f", g / p) : "n/a (peer 0)") }'
    done
  done
} | tee "$out/peers.txt"
