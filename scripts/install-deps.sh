#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need:
#   ./scripts/install-deps.sh        the desktop game and its tests
#   ./scripts/install-deps.sh web    also the browser build and its browser test
# Idempotent: installs only what is missing, and says what it installs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libepoxy-dev libgl-dev libegl-dev libgles-dev
  # GL without a display, for the screenshot modes and the GL tests: SDL's offscreen driver
  # opens EGL (libegl1), whose Mesa vendor (libegl-mesa0, with libgbm1) draws with llvmpipe
  # (swrast_dri.so in libgl1-mesa-dri).
  libegl1 libegl-mesa0 libgbm1 libgl1-mesa-dri
  libbullet-dev libopenal-dev libsqlite3-dev libcurl4-openssl-dev
  nlohmann-json3-dev libstb-dev fonts-dejavu-core libglm-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  clang clang-format libclang-rt-14-dev
)
if [ "${1:-}" = "web" ]; then
  # Emscripten and its JavaScript parser, apt-get source and what the library builds use
  # (SQLite's single-file source is made with tclsh), and the browser the page is tested in.
  packages+=(emscripten node-acorn nodejs dpkg-dev xz-utils tcl chromium)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
log=$(mktemp)
if ! $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
  cat "$log"; exit 1
fi
rm -f "$log"
echo "install-deps: done"
