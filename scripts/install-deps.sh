#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need.
# Does nothing when they are all present. Run as root on Debian 12.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev qt6-charts-dev libgl-dev locales
  qt6-l10n-tools qt6-tools-dev # lupdate and lrelease, and Qt's CMake functions for translations
  qt6-translations-l10n        # Qt's own translations of its dialogs, read by the program
  libfontconfig-dev # the start reads the font configuration in a thread of its own
  libqt6opengl6-dev # the charts' CMake package needs Qt6OpenGL's and does not pull it in
  desktop-file-utils appstream dpkg-dev file help2man librsvg2-bin groff-base
  lintian # the package check runs it on the package
  clang libclang-rt-14-dev
  xvfb xauth
  openbox # a window manager on Xvfb: the window-place test needs frames
  ser2net # the serial-to-network gateway that the network tests put in front of the virtual tracker
  qt6-httpserver-dev # korvactl serve's HTTP server
  qt6-websockets-dev # the HTTP server's CMake package needs it and does not pull it in
  prometheus # the tests scrape korvactl serve with a real Prometheus; promtool checks its metrics and rules
  systemd # systemd-analyze checks the monitor's service unit in the package check
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

# Debian starts ser2net as a system service with its example configuration (localhost ports
# onto ttyS0 and ttyS1). The tests start their own ser2net, so a service installed here is stopped.
if [[ " ${missing[*]} " == *" ser2net "* ]] && [ -d /run/systemd/system ]; then
  $SUDO systemctl disable --now ser2net.service > /dev/null 2>&1 || true
fi
# Debian starts Prometheus as a system service too (port 9090, its storage under
# /var/lib/prometheus); the tests start their own on other ports with their own storage.
if [[ " ${missing[*]} " == *" prometheus "* ]] && [ -d /run/systemd/system ]; then
  $SUDO systemctl disable --now prometheus.service > /dev/null 2>&1 || true
fi
