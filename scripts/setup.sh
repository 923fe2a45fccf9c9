#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, if any
# are missing. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-private-dev libgl-dev libsqlite3-dev libutf8proc-dev sqlite3
  libgtest-dev libbenchmark-dev
  python3 librsvg2-bin
  fonts-wine fonts-liberation2
  xvfb xauth dbus
  desktop-file-utils appstream dpkg-dev file lintian x11-utils python3-xlib
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # shellcheck source=scripts/common.sh
  source "$(dirname "$0")/common.sh"
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
