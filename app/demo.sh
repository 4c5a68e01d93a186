#!/usr/bin/env bash
# Starts the devserver on a free loopback port and the client on it; stops both on exit.
set -euo pipefail
cd "$(dirname "$0")/.."
state=${DEMO_STATE:-$PWD/build/demo-state}
mkdir -p "$state"
log=$state/devserver.log
node devserver --port 0 --state "$state" >"$state/devserver.out" 2>"$log" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q 'devserver listening' "$state/devserver.out" 2>/dev/null && break
  sleep 0.1
done
url=$(sed -n 's/^devserver listening //p' "$state/devserver.out")
[ -n "$url" ] || { echo "devserver did not start; see $log" >&2; exit 1; }
echo "devserver at $url (log: $log; the development OTP is printed there)"
export TABLORIX_BASE_URL=$url TABLORIX_REALTIME_URL=${url/http/ws}
args=(--prefs "$state/prefs.sqlite" --log "$state/client.log")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then args+=(--headless); fi
build/bin/tablorix-client "${args[@]}" "$@"
