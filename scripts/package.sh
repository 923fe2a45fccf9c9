#!/usr/bin/env bash
# Builds the Debian package build/package/brevanta_<version>_<arch>.deb: a
# Release build installed under /usr, packed by CPack. Install it with
#   sudo apt-get install ./build/package/brevanta_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=build/package
cmake --preset package >/dev/null
cmake --build --preset package
rm -f "$build"/brevanta_*.deb
(cd "$build" && cpack -G DEB)
ls "$build"/brevanta_*.deb
