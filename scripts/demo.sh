#!/usr/bin/env bash
# Starts the virtual tracker and the application connected to it, with a
# demonstration profile of the settings store (the operator's own settings are
# never touched). Stopping the application stops the tracker.
set -euo pipefail
cd "$(dirname "$0")/.."

demo="${KORVA_DEMO_DIR:-${XDG_STATE_HOME:-$HOME/.local/state}/korvacfg2-demo}"
mkdir -p "$demo/config/Velmora" "$demo/recordings"
link="$demo/tracker"

./build/sim/korva-tracker --link "$link" --log-level 2 > "$demo/tracker.out" 2>&1 &
tracker=$!
trap 'kill $tracker 2>/dev/null || true; wait $tracker 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done

# The demonstration store: recordings in the demo folder (the first time; the operator
# may choose another), and at every start the tracker's device as the port with a
# complete serial group, so a port chosen in an earlier demonstration cannot leave
# this one without its tracker.
store="$demo/config/Velmora/KorvaCfg.reg"
quoted() { local s=${1//\\/\\\\}; printf '"%s"' "${s//\"/\\\"}"; }
if [ ! -f "$store" ]; then
  printf '[Software\\Velmora\\KorvaCfg]\n"MyPath"=%s\n' "$(quoted "$demo/recordings/")" > "$store"
fi
awk -v section='[Software\\Velmora\\KorvaCfg\\iCom]' '
  { line = $0; sub(/\r$/, "", line) }
  line == section { skip = 1; next }
  line ~ /^\[/ { skip = 0 }
  skip { next }
  line == "" { blank++; next }  # blank lines only between kept lines, so none pile up
  { while (blank) { print ""; blank-- } print }' "$store" > "$store.new"
{
  printf '\n[Software\\Velmora\\KorvaCfg\\iCom]\n"Port"=%s\n' "$(quoted "$link")"
  printf '"BaudRate"="57600"\n"StopBits"="1"\n"DataBits"="8"\n"Parity"="None"\n"FlowControl"="None"\n'
} >> "$store.new"
mv "$store.new" "$store"
echo "virtual tracker on $link; settings in $store; recordings in $demo/recordings"

export XDG_CONFIG_HOME="$demo/config"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  ./build/app/korvacfg2
else
  echo "no display: running under Xvfb (a virtual X display); stop with Ctrl+C"
  xvfb-run -a -s "-screen 0 1280x800x24" ./build/app/korvacfg2
fi
