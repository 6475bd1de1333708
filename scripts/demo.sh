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

# The demonstration store: the tracker's device as the port, recordings in the demo folder.
store="$demo/config/Velmora/KorvaCfg.reg"
if [ ! -f "$store" ]; then
  cat > "$store" <<STORE
[Software\\Velmora\\KorvaCfg]
"MyPath"="$demo/recordings/"

[Software\\Velmora\\KorvaCfg\\iCom]
"Port"="$link"
STORE
fi
echo "virtual tracker on $link; settings in $store; recordings in $demo/recordings"

export XDG_CONFIG_HOME="$demo/config"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  ./build/app/korvacfg2
else
  echo "no display: running under Xvfb (a virtual X display); stop with Ctrl+C"
  xvfb-run -a -s "-screen 0 1280x800x24" ./build/app/korvacfg2
fi
