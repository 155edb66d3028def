#!/usr/bin/env bash
# Builds the game and starts it: ./scripts/play.sh [game flags]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target skyramp
exec build/default/skyramp "$@"
