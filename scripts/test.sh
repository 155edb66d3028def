#!/usr/bin/env bash
# Builds everything and runs every test: ./scripts/test.sh [ctest arguments]
# With CI=true it then runs the suite again under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

run_preset() {
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j "$jobs" "$@"
}

run_preset default "$@"
if [ "${CI:-}" = "true" ]; then
  run_preset asan "$@"
fi
