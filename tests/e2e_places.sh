#!/usr/bin/env bash
# Window places under a real window manager (openbox on Xvfb). At a first start the
# tool windows open each at a place of its own, fully on the screen, none over the main
# window's title bar; the next start puts every window back exactly where it was, not
# shifted by its frame. Arguments: the korva-tracker and korva-screenshots programs.
set -euo pipefail
export LANGUAGE=en # the windows in English whatever the machine speaks (the pictures' names follow the language)
tracker_bin=$1 shots_bin=$2
tmp=$(mktemp -d)
trap 'kill $tracker 2>/dev/null || true; rm -rf "$tmp"' EXIT
"$tracker_bin" --link "$tmp/tracker" --log-level 0 > /dev/null &
tracker=$!
for _ in $(seq 50); do [ -e "$tmp/tracker" ] && break; sleep 0.1; done
reg="$tmp/config/Velmora/KorvaCfg.reg"
mkdir -p "$tmp/config/Velmora" "$tmp/rec" "$tmp/shots"
printf '[Software\\Velmora\\KorvaCfg]\n"MyPath"="%s/"\n\n[Software\\Velmora\\KorvaCfg\\iCom]\n"Port"="%s"\n' \
  "$tmp/rec" "$tmp/tracker" > "$reg"

# Shows every window and exits (which stores the view records), once openbox manages the display.
cat > "$tmp/session.sh" <<SESSION
#!/usr/bin/env bash
XDG_CONFIG_HOME="$tmp/config" "$shots_bin" "$tmp/shots" first-places.png 2>/dev/null
echo \$? > "$tmp/rc"
openbox --exit
SESSION
chmod +x "$tmp/session.sh"
start() {
  rm -f "$tmp/rc"
  xvfb-run -a -s "-screen 0 1280x800x24" openbox --startup "$tmp/session.sh" > /dev/null 2>&1
  [ "$(cat "$tmp/rc")" = 0 ]
}

# One record as "left top width height shown" (little-endian, height before width).
record() {
  local bytes
  bytes=$(sed -n "s/^\"View_$1\"=hex://p" "$reg" | tr ',' ' ')
  [ -n "$bytes" ] || { echo "no record for $1" >&2; return 1; }
  set -- $bytes
  int() { local v=$((0x$4$3$2$1)); [ $v -ge 2147483648 ] && v=$((v - 4294967296)); echo $v; }
  echo "$(int $1 $2 $3 $4) $(int $5 $6 $7 $8) $(int ${13} ${14} ${15} ${16}) $(int $9 ${10} ${11} ${12}) $((0x${17}))"
}
windows="FiAp FMode FMsgs FAny FGetADC FIROM FSun FZeitDatum FRemoteLogLevel FAbout"

start
seen=""
for w in $windows; do
  read -r l t width height shown <<< "$(record $w)"
  [ "$shown" = 1 ] || { echo "$w: not shown"; exit 1; }
  # The outer corner on the screen, the inner size too (a frame is at most a few pixels wide).
  [ $l -ge 0 ] && [ $t -ge 0 ] && [ $((l + width)) -le 1280 ] && [ $((t + height)) -le 800 ] ||
    { echo "$w at $l,$t ${width}x$height: not on the screen"; exit 1; }
  # None of the others stands on the main window's title bar; each has a place of its own.
  if [ $w != FiAp ]; then
    [ $t -ge 20 ] || [ $l -ge 820 ] || { echo "$w at $l,$t: over the main window's title bar"; exit 1; }
    case " $seen " in *" $l,$t "*) echo "$w at $l,$t: where another window opened"; exit 1 ;; esac
    seen="$seen $l,$t"
  fi
  echo "$w $l $t $width $height" >> "$tmp/first"
done

start
for w in $windows; do
  read -r l t width height shown <<< "$(record $w)"
  echo "$w $l $t $width $height" >> "$tmp/second"
done
diff "$tmp/first" "$tmp/second" || { echo "places moved between two starts"; exit 1; }
echo "window places under openbox: ok"
