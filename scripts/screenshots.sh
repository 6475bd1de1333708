#!/usr/bin/env bash
# Renews the pictures under docs/ (all, or the named ones): the application against the virtual tracker, under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target korva-screenshots korva-tracker
tmp=$(mktemp -d)
trap 'kill $tracker $park $lost 2>/dev/null || true; rm -rf "$tmp"' EXIT
./build/sim/korva-tracker --link "$tmp/tracker" --log-level 2 > /dev/null &
tracker=$!
# The park window's park on 127.0.0.1: 36 trackers, 3 more that the scene stops, one port
# that refuses; four rows as groups.
./build/sim/korva-tracker --park 36 --tcp 127.0.0.1:0 --log-level 0 --inventory "$tmp/park-a.txt" > /dev/null &
park=$!
./build/sim/korva-tracker --park 3 --tcp 127.0.0.1:0 --log-level 0 --inventory "$tmp/park-b.txt" > /dev/null &
lost=$!
for _ in $(seq 50); do [ -e "$tmp/tracker" ] && [ -s "$tmp/park-a.txt" ] && [ -s "$tmp/park-b.txt" ] && break; sleep 0.1; done
{ grep -h 'socket:' "$tmp/park-a.txt" "$tmp/park-b.txt"; echo "x socket://127.0.0.1:1"; } |
  awk '{ printf "t%02d %s row-%c\n", NR, $2, 97 + int((NR - 1) / 10) }' > "$tmp/park.txt"
export KORVA_SHOOT_PARK="$tmp/park.txt" KORVA_SHOOT_PARK_STOP=$lost
mkdir -p "$tmp/config/Velmora" "$tmp/rec"
printf '[Software\\Velmora\\KorvaCfg]\n"MyPath"="%s/"\n\n[Software\\Velmora\\KorvaCfg\\iCom]\n"Port"="%s"\n' \
  "$tmp/rec" "$tmp/tracker" > "$tmp/config/Velmora/KorvaCfg.reg"
XDG_CONFIG_HOME="$tmp/config" xvfb-run -a -s "-screen 0 1280x800x24" ./build/korva-screenshots docs "$@"
ls -l docs/*.png
