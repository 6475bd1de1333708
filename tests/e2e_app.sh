#!/usr/bin/env bash
# End to end under Xvfb: the application against the virtual tracker shows the
# tracker's text and records it. Arguments: the korva-tracker and
# korva-screenshots programs.
set -euo pipefail
export LANGUAGE=en # the windows in English whatever the machine speaks (the pictures' names follow the language)
tracker_bin=$1 shots_bin=$2
tmp=$(mktemp -d)
trap 'kill $tracker 2>/dev/null || true; rm -rf "$tmp"' EXIT
"$tracker_bin" --link "$tmp/tracker" --log-level 2 > /dev/null &
tracker=$!
for _ in $(seq 50); do [ -e "$tmp/tracker" ] && break; sleep 0.1; done
mkdir -p "$tmp/config/Velmora" "$tmp/rec" "$tmp/shots"
printf '[Software\\Velmora\\KorvaCfg]\n"MyPath"="%s/"\n\n[Software\\Velmora\\KorvaCfg\\iCom]\n"Port"="%s"\n' \
  "$tmp/rec" "$tmp/tracker" > "$tmp/config/Velmora/KorvaCfg.reg"
XDG_CONFIG_HOME="$tmp/config" xvfb-run -a -s "-screen 0 1280x800x24" "$shots_bin" "$tmp/shots" main-window.png save-window.png 2>/dev/null
test -s "$tmp/shots/main-window.png"
test -s "$tmp/shots/save-window.png"
# The tracker's text went into the recording, time-stamped.
grep -q ', status ' "$tmp"/rec/*_Primer.log
# The view records were stored at exit.
grep -q '"View_FiAp"=hex:' "$tmp/config/Velmora/KorvaCfg.reg"
echo "end to end under Xvfb: ok"
