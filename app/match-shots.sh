#!/usr/bin/env bash
# The match's screenshots at one size, on a ₹10 table of a fresh devserver:
#  1. two players seated together, one played by the bot and one left alone: the searching and
#     found screens, the turn cues (roll, move, the opponent's turn) of the one left alone, and
#     the result on missed chances for both (won for the bot's player, lost for the other);
#  2. a match whose server stops during play and comes back: the match during the outage and
#     what the player is told of the stake at its end;
#  3. matches of the bot's player against the devserver's bot until one is lost (a short "dice"
#     game each): the match in play and a result lost on score.
#   app/match-shots.sh WxH OUTDIR [SUFFIX]     files OUTDIR/NAME[SUFFIX].png
set -euo pipefail
cd "$(dirname "$0")/.."
size=$1 out=$2 suffix=${3:-}
client=${DEMO_CLIENT:-build/bin/tablorix-client}
work=build/match-shots-$size
rm -rf "$work"
mkdir -p "$work" "$out"
pids=() server=
trap 'for p in "${pids[@]}" $server; do kill "$p" 2>/dev/null || true; done' EXIT

# start_devserver DIR SETTINGS BOT_WAIT PHASE_SECONDS [PORT]: the client's settings point at it
start_devserver() {
  local dir=$1
  mkdir -p "$dir"
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  DEVSERVER_SETTINGS=$2 node devserver --port "${5:-0}" --state "$dir" --otp 123456 --phase-seconds "$4" --bot-wait "$3" \
    >"$dir/devserver.out" 2>"$dir/devserver.log" &
  server=$!
  for _ in $(seq 100); do
    grep -q 'devserver listening' "$dir/devserver.out" 2>/dev/null && break
    sleep 0.1
  done
  local url
  url=$(sed -n 's/^devserver listening //p' "$dir/devserver.out")
  [ -n "$url" ] || { echo "match-shots: the devserver did not start; see $dir/devserver.log" >&2; exit 1; }
  export TABLORIX_BASE_URL=$url TABLORIX_REALTIME_URL=${url/http/ws} TABLORIX_LEAGUE_URL=${url}league/
}

# sign_in MOBILE NAME: the script lines from a fresh install to the ₹10 table's searching screen
sign_in() {
  cat <<SCRIPT
wait-for **/Mobile_InputField shown 30
type **/Mobile_InputField $1
press OnSendOTPClick
wait-for **/Otp_Input_Screen shown 30
type **/Sing_Otp_InputField 123456
press OnletsGoClickOTPClick
wait-for **/Enter_your_name_screen shown 30
type **/username_InputField $2
press OnVerifyClick
wait-for **/menuPanel shown 30
wait 1
tap-if-shown **/ReferClose
tap **/PlayNow
press OnLudo2PlayerClick
press OnGameTypeClick $3
wait-for **/LudoBetPanel shown 30
wait 1
press OnBetSelectClick
tap-if-shown **/ConfirmStake
wait-for **/SearchingPanel shown 30
SCRIPT
}

# run_client NAME SCRIPT [client options...]: in the background, its pid in $started
run_client() {
  local name=$1 script=$2; shift 2
  "$client" --headless --size "$size" --prefs "$work/$name.sqlite" --log "$work/$name.log" --script "$script" "$@" \
    >"$work/$name.out" 2>&1 &
  started=$!
  pids+=("$started")
}

# 1. Two players at one table.
# Phases long enough for a screenshot at the larger size before the tap.
start_devserver "$work/pair" '{"stakes":[10]}' 90 8
{ sign_in 9876500001 "Priya Sharma" time2
  echo "wait-for **/GameWinPanle shown 600"
  echo "wait 2"
  echo "screenshot $out/result-won$suffix.png"
  echo "quit"; } >"$work/bot.txt"
{ sign_in 9876500002 "Kiran Deshpande Venkatarama" time2
  echo "wait 0.5"
  echo "screenshot $out/searching$suffix.png"
  echo "wait-for **/GameStartPanel shown 120"
  echo "wait 1"
  echo "screenshot $out/found$suffix.png"
  echo "wait-for **/LocalTurnLabel shown 60"
  echo "wait 0.4"
  echo "screenshot $out/match-your-turn$suffix.png"
  echo "tap **/Base0/**/Dice"
  echo "wait-for **/LocalTurnLabel/Label text=\"Your turn: move a token\" 10"
  echo "wait 0.3"
  echo "screenshot $out/match-move$suffix.png"
  echo "wait-for **/OpponentTurnLabel shown 60"
  echo "wait 0.4"
  echo "screenshot $out/match-opponent-turn$suffix.png"
  echo "wait-for **/GameWinPanle shown 600"
  echo "wait 2"
  echo "screenshot $out/result-missed$suffix.png"
  echo "quit"; } >"$work/idle.txt"
run_client bot "$work/bot.txt" --bot
bot=$started
run_client idle "$work/idle.txt"
idle=$started
wait "$bot" || { echo "match-shots: the bot's player failed; see $work/bot.out" >&2; exit 1; }
wait "$idle" || { echo "match-shots: the idle player failed; see $work/idle.out" >&2; exit 1; }

# 2. The server stops (its stakes given back, as on SIGTERM) while a ₹10 match is in play and
# starts again on the same port and state; the client finds the match gone.
dir=$work/outage
port=$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
start_devserver "$dir" '{"stakes":[10]}' 1 8 "$port"
{ sign_in 9876500031 "Kiran Deshpande Venkatarama" time2
  echo "wait-for **/SearchingPanel hidden 120"
  echo "wait 6"
  echo "screenshot $dir/in-play.png"
  echo "wait-for **/Reconnecting shown 60"
  echo "wait 10"
  echo "screenshot $out/match-outage$suffix.png"
  echo "wait-for toast text=\"Match ended while you were away: ₹10 given back\" 120"
  echo "wait 0.4"
  echo "screenshot $out/match-away-end$suffix.png"
  echo "wait-for **/menuPanel shown 30"
  echo "quit"; } >"$dir/outage.txt"
rm -f "$out/match-outage$suffix.png" "$out/match-away-end$suffix.png"
run_client outage "$dir/outage.txt" --bot
outage=$started
for _ in $(seq 600); do [ -f "$dir/in-play.png" ] && break; sleep 0.2; done
kill "$server"; wait "$server" 2>/dev/null || true; server=
for _ in $(seq 600); do [ -f "$out/match-outage$suffix.png" ] && break; sleep 0.2; done
start_devserver "$dir" '{"stakes":[10]}' 1 8 "$port"
wait "$outage" || { echo "match-shots: the match through an outage failed; see $work/outage.out" >&2; exit 1; }

# 3. Short matches against the devserver's bot until one is lost.
for attempt in 1 2 3 4 5 6 7 8; do
  dir=$work/solo-$attempt
  start_devserver "$dir" '{"stakes":[10],"game":{"ludo_dice":4}}' 1 4
  { sign_in 98765001$((10 + attempt)) "Priya Sharma" dice
    echo "wait-for **/SearchingPanel hidden 120"
    echo "wait 4"
    echo "screenshot $dir/match.png"
    echo "wait-for **/GameWinPanle shown 600"
    echo "wait 2"
    echo "screenshot $dir/result.png"
    echo "quit"; } >"$dir/solo.txt"
  run_client "solo-$attempt" "$dir/solo.txt" --bot
  wait "$started" || { echo "match-shots: a bot match failed; see $work/solo-$attempt.out" >&2; exit 1; }
  if grep -q 'Match result -->> .* local: lost' "$work/solo-$attempt.log"; then
    cp "$dir/match.png" "$out/match$suffix.png"
    cp "$dir/result.png" "$out/result-lost$suffix.png"
    echo "match screenshots ($size) in $out"
    exit 0
  fi
done
echo "match-shots: no lost match in 8 attempts" >&2
exit 1
