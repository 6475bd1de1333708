#!/usr/bin/env bash
# Renews the pictures under docs/ (all, or the named ones): the application against the virtual tracker, under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target korva-screenshots korva-tracker
tmp=$(mktemp -d)
trap 'kill $tracker 2>/dev/null || true; rm -rf "$tmp"' EXIT
./build/sim/korva-tracker --link "$tmp/tracker" --log-level 2 > /dev/null &
tracker=$!
for _ in $(seq 50); do [ -e "$tmp/tracker" ] && break; sleep 0.1; done
mkdir -p "$tmp/config/Velmora" "$tmp/rec"
printf '[Software\\Velmora\\KorvaCfg]\n"MyPath"="%s/"\n\n[Software\\Velmora\\KorvaCfg\\iCom]\n"Port"="%s"\n' \
  "$tmp/rec" "$tmp/tracker" > "$tmp/config/Velmora/KorvaCfg.reg"
XDG_CONFIG_HOME="$tmp/config" xvfb-run -a -s "-screen 0 1280x800x24" ./build/korva-screenshots docs "$@"
ls -l docs/*.png
