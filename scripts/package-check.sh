#!/usr/bin/env bash
# Builds the Debian package and checks it: its fields and file list, the licence in the
# copyright file, the metainfo and the README, the desktop entry and the metainfo as
# installed, the manual pages against the programs' options, each program's --version
# run from a scratch root the package was unpacked into, the park monitor's systemd unit
# (systemd-analyze verify) and alert rules (promtool), and lintian (no error left).
# Usage: scripts/package-check.sh [BUILD_DIR]   (default: build; needs no display)
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath -m "${1:-build}")
jobs=$(nproc 2>/dev/null || echo 2)
id=example.velmora.korvacfg2
programs=(korvacfg2 korvactl korva-tracker)
licence=Apache-2.0 # SPDX identifier; LICENSE holds Debian's copy of its text
failures=0
fail() {
  echo "package-check: FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in help2man rsvg-convert gzip desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps file groff lintian \
  systemd-analyze promtool; do
  command -v "$tool" > /dev/null || { echo "package-check: $tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

echo "== package: build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs" --target korvacfg2 korvactl korva-tracker korva_icons korva_manuals korva_changelog
rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/package"
debs=("$build"/package/korvacfg2_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package-check: no single package in $build/package" >&2; exit 1; }
deb=${debs[0]}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
echo "== package: check $(basename "$deb") (version $version)"

# Fields.
[ "$(dpkg-deb -f "$deb" Package)" = korvacfg2 ] || fail "Package is not korvacfg2"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6charts6 qt6-qpa-plugins libc6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
grep -q "solar tracker" <<<"$(dpkg-deb -f "$deb" Description)" || fail "the package's Description field does not say what the tool is for"

# File list: what must be there, and nothing outside bin/ and share/ but the units and the plot's plugin.
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
mapfile -t files <<<"$listing"
required=(
  ./usr/bin/korvacfg2 ./usr/bin/korvactl ./usr/bin/korva-tracker
  "./usr/share/applications/$id.desktop"
  "./usr/share/icons/hicolor/scalable/apps/$id.svg"
  "./usr/share/icons/hicolor/48x48/apps/$id.png"
  "./usr/share/icons/hicolor/128x128/apps/$id.png"
  "./usr/share/metainfo/$id.metainfo.xml"
  ./usr/share/man/man1/korvacfg2.1.gz ./usr/share/man/man1/korvactl.1.gz ./usr/share/man/man1/korva-tracker.1.gz
  ./usr/share/doc/korvacfg2/README.Debian ./usr/share/doc/korvacfg2/changelog.gz
  ./usr/share/doc/korvacfg2/copyright
  ./usr/share/bash-completion/completions/korvactl
  ./usr/share/korvacfg2/prometheus/korva-alerts.yml
  "./usr/lib/systemd/system/korva-serve@.service"
  ./usr/lib/korvacfg2/plugins/korva_plot.so
)
for f in "${required[@]}"; do
  grep -qxF "$f" <<<"$listing" || fail "the package lacks $f"
done
for f in "${files[@]}"; do
  case "$f" in
    ./ | ./usr/ | ./usr/bin/* | ./usr/share/*) ;;
    ./usr/lib/ | ./usr/lib/systemd/ | ./usr/lib/systemd/system/ | ./usr/lib/systemd/system/*.service) ;;
    ./usr/lib/korvacfg2/ | ./usr/lib/korvacfg2/plugins/ | ./usr/lib/korvacfg2/plugins/korva_plot.so) ;; # the plot's charts, loaded when first shown
    *) fail "unexpected file in the package: $f" ;;
  esac
done

# Unpack into a scratch root and check the installed files there.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
share="$root/usr/share"

desktop="$share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/bin/$exec_program" ] || fail "the desktop entry starts $exec_program, which the package does not hold"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry's icon $icon is not installed"
metainfo="$share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo file"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo file does not launch $id.desktop"
# Screenshots need a public address, which the pictures of docs/ do not have yet.
! grep -q '<screenshot' "$metainfo" || fail "the metainfo names screenshots, which have no public address yet"

# Licence: one identifier in the metainfo, the copyright file, CPack and the README, and
# LICENSE is the licence's text as Debian ships it.
grep -qxF "  <project_license>$licence</project_license>" "$metainfo" || fail "the metainfo's project_license is not $licence"
copyright="$share/doc/korvacfg2/copyright"
if [ -f "$copyright" ]; then
  # Machine-readable (DEP-5): the format line, every file under the licence, and the
  # licence's paragraph pointing to the system's copy of its text, which exists.
  head -1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright does not begin with the machine-readable format line"
  awk -v l="$licence" 'BEGIN { RS = ""; FS = "\n" }
    /^Files: \*\n/ && $0 ~ "\nLicense: " l "(\n|$)" && $0 ~ "\nCopyright: [^\n]+" { files = 1 }
    $1 == "License: " l && /\/usr\/share\/common-licenses\// { text = 1 }
    END { exit !(files && text) }' "$copyright" ||
    fail "copyright lacks a 'Files: *' paragraph under $licence with a Copyright line, or the $licence paragraph"
  [ -f "/usr/share/common-licenses/$licence" ] && grep -qF "/usr/share/common-licenses/$licence" "$copyright" ||
    fail "copyright does not point to /usr/share/common-licenses/$licence"
fi
cmp -s LICENSE "/usr/share/common-licenses/$licence" || fail "LICENSE is not the text of /usr/share/common-licenses/$licence"
grep -qF "set(CPACK_RESOURCE_FILE_LICENSE \"$(pwd -P)/LICENSE\")" "$build/CPackConfig.cmake" ||
  fail "CPack's CPACK_RESOURCE_FILE_LICENSE is not LICENSE"
awk '/^## /{ last = "" } { last = last $0 "\n" } END { printf "%s", last }' README.md |
  grep -qxF "SPDX-License-Identifier: $licence" || fail "the README's last section lacks 'SPDX-License-Identifier: $licence'"
for size in 16 24 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  grep -q "PNG image data, $size x $size" <<<"$(file -b "$png")" || fail "$png is not a $size px PNG"
done

# No display and a scratch settings store: --version must need neither.
for p in "${programs[@]}"; do
  bin="$root/usr/bin/$p"
  grep -q 'ELF.*executable' <<<"$(file -b "$bin")" || fail "$p is not an executable"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$root/config" \
    timeout 30 "$bin" --version 2>&1) || fail "$p --version failed: $out"
  [ "$out" = "$p $version" ] || fail "$p --version said [$out], not [$p $version]"
  echo "$out"

  # Every long option the program lists in its help is in its manual page.
  page="$share/man/man1/$p.1.gz"
  [ -f "$page" ] || continue
  help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$root/config" \
    timeout 30 "$bin" --help 2>&1) || fail "$p --help failed"
  text=$(zcat "$page" | sed 's/\\-/-/g')
  grep -q "^\.TH \"\?${p^^}\"\? " <<<"$text" || fail "$p.1 has no title line"
  for opt in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "$opt" <<<"$text" || fail "$p.1 does not mention $opt"
  done
  warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1) || true
  [ -z "$warnings" ] || fail "$p.1 renders with warnings: $warnings"
done
if [ -d "$root/config" ] && [ -n "$(ls -A "$root/config")" ]; then fail "--version or --help touched the settings store"; fi

# The monitor's service as installed: systemd-analyze verify on an instance of the template, in
# the scratch root (its korvactl, and the system's targets the unit names), without a word of
# complaint; and the alert rules as Prometheus loads them.
unit="$root/usr/lib/systemd/system/korva-serve@.service"
if [ -f "$unit" ]; then
  cp -n /usr/lib/systemd/system/*.target "$root/usr/lib/systemd/system/"
  said=$(systemd-analyze verify --root="$root" --man=no korva-serve@north.service 2>&1) ||
    fail "systemd-analyze verify rejects korva-serve@.service: $said"
  [ -z "$said" ] || fail "systemd-analyze verify complains about korva-serve@.service: $said"
  rm -f "$root"/usr/lib/systemd/system/*.target
  grep -q '^ExecStart=/usr/bin/korvactl serve ' "$unit" || fail "korva-serve@.service does not start korvactl serve"
fi
promtool check rules "$share/korvacfg2/prometheus/korva-alerts.yml" > /dev/null ||
  fail "promtool rejects the alert rules as installed"

# lintian: no error may be left; its warnings are shown.
echo "== package: lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors on $(basename "$deb")"
# The completion file as installed: sound bash, and it completes korvactl's commands.
completion="$share/bash-completion/completions/korvactl"
bash -n "$completion" || fail "the bash completion of korvactl is not sound bash"
words=$(bash -c 'source "$1"; COMP_WORDS=(korvactl set-); COMP_CWORD=1; _korvactl; echo "${COMPREPLY[*]}"' _ "$completion")
[[ " $words " == *" set-pos "* ]] || fail "the bash completion does not complete korvactl's commands: [$words]"

if [ "$failures" -ne 0 ]; then
  echo "package-check: $failures failure(s)" >&2
  exit 1
fi
echo "package-check: $(basename "$deb") is sound ($(du -h "$deb" | cut -f1))"
