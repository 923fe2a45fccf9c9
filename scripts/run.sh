#!/usr/bin/env bash
# Sets up, builds and starts Brevanta from the folder that holds its "Prices".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
cd build/default/app
exec ./brevanta
