#!/usr/bin/env bash
# Builds everything and runs every test: ./scripts/test.sh
# Extra arguments go to ctest (for example -R Storage).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
jobs=$(nproc)
ctest --preset default -j "$jobs" "$@"
