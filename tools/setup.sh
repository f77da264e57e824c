#!/usr/bin/env bash
# Installs what is needed (Debian 12, as root) and configures a build. Safe to run again:
# packages already present are not fetched.
#
#   tools/setup.sh play   what building and playing need; an optimised build of the game alone
#                         in build-play/ (no debug information, no tests)
#   tools/setup.sh test   that and the test tools too; the whole build with tests in build/
#   tools/setup.sh web    what the web page needs (Emscripten) and the browser that tests it;
#                         tools/web configures and builds the page
set -euo pipefail
cd "$(dirname "$0")/.."
what="${1:-test}"

packages=(build-essential cmake ninja-build pkg-config zlib1g-dev libsdl2-dev console-data)
if [ "$what" = test ] || [ "$what" = web ]; then
  # The web page is built with Emscripten and tested in Chromium, headless.
  packages+=(emscripten chromium)
fi
if [ "$what" = test ]; then
  # The test framework, a virtual X server with a window manager and tools to drive it, the
  # fuzzers, a peer game the window benchmark measures beside ours, and the validators of the
  # desktop entry, the AppStream metadata and the manual page; debootstrap for the check of the
  # package on a clean Debian (tools/check-clean-install); a sound server that plays into nothing
  # for the browser in a window, so that its audio runs with a real output's delays.
  packages+=(libgtest-dev xvfb xdotool x11-apps x11-utils x11-xkb-utils imagemagick
    matchbox-window-manager clang libclang-rt-14-dev snake4 xfonts-base desktop-file-utils appstream
    man-db debootstrap pulseaudio)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}. Run this script as root (or with sudo)." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$what" = web ]; then
  exit 0  # tools/web configures its own build
elif [ "$what" = play ]; then
  cmake -S . -B build-play -G Ninja -DCMAKE_BUILD_TYPE=Release -DKROLY_TESTS=OFF -DKROLY_UNITY=ON \
    >/dev/null
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build
fi
