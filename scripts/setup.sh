#!/usr/bin/env bash
# Installs what is missing on Debian 12, then configures and builds into build/, which leaves the
# playable folder in build/game/.
#
# Usage: scripts/setup.sh [--player] [extra cmake arguments...]
#   --player   only what building and playing need: the game, the runner, the pictures and
#              sounds (no tests, benchmarks or the tools they use). Without it: everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"

player=0
if [ "${1:-}" = "--player" ]; then
    player=1
    shift
fi

if [ "$player" -eq 1 ]; then
    gorvendal_install_packages "${GORVENDAL_PLAY_PACKAGES[@]}"
    options=(-DGORVENDAL_TESTS=OFF -DGORVENDAL_BENCH=OFF)
else
    gorvendal_install_packages "${GORVENDAL_PLAY_PACKAGES[@]}" "${GORVENDAL_TEST_PACKAGES[@]}" \
        "${GORVENDAL_BENCH_PACKAGES[@]}"
    options=(-DGORVENDAL_TESTS=ON -DGORVENDAL_BENCH=ON)
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" "$@" >/dev/null
cmake --build "$root/build" -j "$jobs"
