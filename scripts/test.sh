#!/usr/bin/env bash
# Builds everything and runs every test: ./scripts/test.sh [ctest arguments]
# The browser build is made first (scripts/web.sh), for the test that plays it in Chromium.
# With CI=true it then runs the suite again under AddressSanitizer and UBSan, and the GL cases
# fail rather than skip when no GL context can be made (SKYRAMP_REQUIRE_GL=1), so a machine
# without offscreen GL cannot pass with rendering untested.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/web.sh
export SKYRAMP_REQUIRE_WEB=1
jobs=$(nproc)
if [ "${CI:-}" = "true" ]; then
  export SKYRAMP_REQUIRE_GL="${SKYRAMP_REQUIRE_GL:-1}"
fi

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
