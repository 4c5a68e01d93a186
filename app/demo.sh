#!/usr/bin/env bash
# Starts the devserver on a free loopback port and the client on it; stops both on exit.
# With a display the client opens its window for a person to play; without one it runs
# headless, plays one bot match and saves screenshots of the screens it passed.
#   app/demo.sh [--headless] [client options...]     DEMO_STATE=DIR  DEMO_OTP=CODE  DEMO_SCRIPT=FILE
set -euo pipefail
cd "$(dirname "$0")/.."
state=${DEMO_STATE:-$PWD/build/demo-state}
otp=${DEMO_OTP:-123456}
client=${DEMO_CLIENT:-build/bin/tablorix-client}
headless=
if [ "${1:-}" = "--headless" ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then headless=1; fi
[ "${1:-}" = "--headless" ] && shift
mkdir -p "$state"
log=$state/devserver.log
server_args=(--port 0 --state "$state" --otp "$otp")
# The headless match is kept short: quick phases (long enough for the client to seat the
# players, about 2.5 s) and a bot opponent at once.
[ -n "$headless" ] && server_args+=(--phase-seconds 6 --bot-wait 1)
node devserver "${server_args[@]}" >"$state/devserver.out" 2>"$log" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q 'devserver listening' "$state/devserver.out" 2>/dev/null && break
  sleep 0.1
done
url=$(sed -n 's/^devserver listening //p' "$state/devserver.out")
[ -n "$url" ] || { echo "devserver did not start; see $log" >&2; exit 1; }
echo "devserver at $url (log: $log)"
echo "development OTP: $otp (printed in the devserver log at each sign-in)"
export TABLORIX_BASE_URL=$url TABLORIX_REALTIME_URL=${url/http/ws} TABLORIX_LEAGUE_URL=${url}league/ TABLORIX_ANALYTICS_URL=${url}analytics/collect
args=(--log "$state/client.log")

if [ -z "$headless" ]; then
  exec "$client" --prefs "$state/prefs.sqlite" "${args[@]}" "$@"
fi

# Headless: a fresh user each run, so the sign-in screens are passed again.
shots=$state/screenshots
rm -rf "$shots" "$state/headless-prefs.sqlite"*
mkdir -p "$shots"
sed -e "s|SHOTS|$shots|g" -e "s|\bOTP\b|$otp|" "${DEMO_SCRIPT:-app/demo-headless.txt}" >"$state/demo-script.txt"
echo "no display: headless run, one bot match"
set +e
"$client" --headless --bot --prefs "$state/headless-prefs.sqlite" "${args[@]}" --script "$state/demo-script.txt" "$@" \
  | grep --line-buffered -E '^(screen|screenshot|automation failed|layout fault)'
status=${PIPESTATUS[0]}
set -e
echo "screenshots in $shots; client log: $state/client.log"
exit "$status"
