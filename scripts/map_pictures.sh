#!/usr/bin/env bash
# Paints the window's map alone, as its suite shows it, at scale 1 and 2 and
# saves the pictures to look at: map-scale1.png and map-scale2.png in the
# folder given (default build/default/map-pictures).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/default/map-pictures}")
mkdir -p "$out"
cmake --build --preset default --target ranking_map_test
for screen in 1280x900 1280x900_scale2; do
  BREVANTA_MAP_PICTURES="$out" QT_QPA_PLATFORM="offscreen:configfile=$PWD/tests/screens/$screen.json" \
    build/default/tests/ranking_map_test --gtest_filter='ThemedMap.SavesItsPictureWhereAsked'
done
echo "$out/map-scale1.png $out/map-scale2.png"
