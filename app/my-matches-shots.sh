#!/usr/bin/env bash
# "My matches" screenshots at one size: a new player's empty list, the list after one bot match,
# that match replayed in the app (playing at x4, then paused) and a move of its headless replay.
#   app/my-matches-shots.sh WxH OUTDIR [SUFFIX]     files OUTDIR/NAME[SUFFIX].png
set -euo pipefail
cd "$(dirname "$0")/.."
size=$1 out=$2 suffix=${3:-}
client=${DEMO_CLIENT:-build/bin/tablorix-client}
state=$PWD/build/my-matches-shots-$size
rm -rf "$state"
mkdir -p "$out"
DEMO_STATE=$state DEMO_SCRIPT=app/demo-my-matches.txt app/demo.sh --headless --size "$size"
for s in my_matches_empty my_matches replay replay_paused; do
  cp "$state/screenshots/$s.png" "$out/$s$suffix.png"
done
# The journal the demo kept beside its preferences, replayed headless: one picture a move.
"$client" --replay "$state/match.journal" --screenshot "$state/replay-shots" --size "$size" --log "$state/replay.log" | tail -1
cp "$state/replay-shots/move-010.png" "$out/replay_move$suffix.png"
