#!/usr/bin/env bash
# The game's web page tested in headless Chromium (web_test.cjs beside this script): builds the
# page with scripts/build-web.sh, installs Chromium and puppeteer-core (from npm, into the cache
# outside the tree; no browser is downloaded: it drives Debian's Chromium) when they are
# missing, and runs the test against the runner of the Linux build in build/.
#
# Usage: tests/web/run.sh
# Prints "web: pass: ..." and "web: FAIL: ..." lines, or one "web: skipped: ..." line when the
# tools cannot be installed here. Exits 0 when nothing failed (or the test was skipped).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/gorvendal/web
node_dir=$cache/node
puppeteer_version=24

skip() {
    echo "web: skipped: $*"
    exit 0
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
for package in emscripten chromium; do
    if ! installed "$package"; then
        echo "web: installing $package"
        { $sudo apt-get update -qq &&
            DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
                "$package" >/dev/null; } || skip "$package cannot be installed"
    fi
done
command -v node >/dev/null && command -v npm >/dev/null || skip "node and npm are not installed"
if [ ! -f "$node_dir/node_modules/puppeteer-core/package.json" ]; then
    echo "web: installing puppeteer-core $puppeteer_version from npm into $node_dir"
    mkdir -p "$node_dir"
    (cd "$node_dir" && npm install --no-audit --no-fund --loglevel=error \
        "puppeteer-core@$puppeteer_version" >/dev/null) || skip "puppeteer-core cannot be installed"
fi

if [ ! -x "$root/build/game/gorvendal-replay" ]; then
    echo "web: FAIL: no runner in $root/build/game (build the game first: scripts/setup.sh)"
    exit 1
fi
started=$SECONDS
if ! "$root/scripts/build-web.sh" >"$root/build-emscripten.log" 2>&1; then
    tail -n 30 "$root/build-emscripten.log"
    echo "web: FAIL: the web build failed (the whole log: build-emscripten.log)"
    exit 1
fi
echo "web: pass: the page built in $((SECONDS - started)) s" \
    "($(cd "$root/build-web" && du -b index.html gorvendal.js gorvendal.wasm gorvendal.data |
        awk '{ printf "%s%s %d bytes", sep, $2, $1; sep = ", " }'))"

work=$root/build-emscripten/test
rm -rf "$work"
mkdir -p "$work"
NODE_PATH=$node_dir/node_modules timeout 600 node "$root/tests/web/web_test.cjs" \
    "$root/build-web" "$root/build/game" "$work"
