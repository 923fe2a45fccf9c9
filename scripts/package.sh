#!/usr/bin/env bash
# Builds the Debian package build/package/brevanta_<version>_<arch>.deb: a
# Release build installed under /usr, packed by CPack. Install it with
#   sudo apt-get install ./build/package/brevanta_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBREVANTA_BUILD_TESTS=OFF -DBREVANTA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2
rm -f "$build"/brevanta_*.deb
(cd "$build" && cpack -G DEB)
ls "$build"/brevanta_*.deb
