#!/usr/bin/env bash
# The game's web page tested in headless Chromium (web_test.cjs beside this script): builds the
# page with scripts/build-web.sh, installs what it needs when it is missing (emscripten,
# Chromium, node and npm from Debian's packages; puppeteer-core from npm, into the cache outside
# the tree; no browser is downloaded: it drives Debian's Chromium), and runs the test against the
# runner of the Linux build in build/; then online play (online_test.cjs: the page against that
# runner through that build's gorvendal-relay).
#
# Usage: tests/web/run.sh
# Prints "web: pass: ..." and "web: FAIL: ..." lines. Exits 0 when every check passed, 1 when one
# failed (installing a tool that apt-get or npm could not install included), and 77 after one
# "web: skipped: WHY" line when this machine has no way to install the tools (no apt-get, or
# neither root nor sudo): the test did not run.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/gorvendal/web
node_dir=$cache/node
puppeteer_version=24

skip() {
    echo "web: skipped: $*"
    exit 77
}
fail() {
    echo "web: FAIL: $*"
    exit 1
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
install_package() {
    command -v apt-get >/dev/null || skip "$1 is missing, and there is no apt-get to install it"
    [ -z "$sudo" ] || command -v sudo >/dev/null || skip "$1 is missing, and neither root nor sudo"
    echo "web: installing $1"
    local start=$SECONDS
    { $sudo apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
            "$1" >/dev/null; } || fail "apt-get could not install $1"
    echo "web: installing $1 took $((SECONDS - start)) s"
}
for package in emscripten chromium; do
    installed "$package" || install_package "$package"
done
# Node and npm: Debian's (nodejs, npm), unless the machine has them by another way (another
# nodejs package may bring its own npm, and conflict with Debian's).
command -v node >/dev/null || install_package nodejs
command -v npm >/dev/null || install_package npm
command -v node >/dev/null && command -v npm >/dev/null ||
    fail "node and npm are not there after installing nodejs and npm"
if [ ! -f "$node_dir/node_modules/puppeteer-core/package.json" ]; then
    echo "web: installing puppeteer-core $puppeteer_version from npm into $node_dir"
    mkdir -p "$node_dir"
    (cd "$node_dir" && npm install --no-audit --no-fund --loglevel=error \
        "puppeteer-core@$puppeteer_version" >/dev/null) || fail "npm could not install puppeteer-core"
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

# The page's texts are the desktop's: every text the game can write, drawn by this machine's
# SDL_ttf with the whole font, by the same with the page's cut-down font, and by the page's own
# builds of SDL_ttf, HarfBuzz and FreeType (compiled for node) with the cut-down font.
full_font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if [ -f "$root/build/game/fonts/DejaVuSans.ttf" ]; then
    full_font=$root/build/game/fonts/DejaVuSans.ttf
fi
small_font=$root/build-emscripten/fonts/DejaVuSans.ttf
# shellcheck disable=SC2046 # pkg-config's flags are words
if ! c++ -std=c++20 -O1 -I"$root/src" $(pkg-config --cflags sdl2 SDL2_ttf) \
    "$root/tests/web/font_check.cpp" "$root/src/platform/windows1252.cpp" $(pkg-config --libs sdl2 SDL2_ttf) -o "$work/font_check"; then
    echo "web: FAIL: the font check does not build"
    exit 1
fi
library() { sed -n "s/^$1=//p" "$root/build-emscripten/libraries.txt"; }
if ! NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs em++ -std=c++20 -O1 -I"$root/src" \
    -I"$(library sdl)/include/SDL2" -I"$(library ttf)/include/SDL2" \
    "$root/tests/web/font_check.cpp" "$root/src/platform/windows1252.cpp" \
    "$(library ttf)/lib/libSDL2_ttf.a" "$(library harfbuzz)/lib/libharfbuzz.a" \
    "$(library freetype)/lib/libfreetype.a" "$(library sdl)/lib/libSDL2.a" \
    -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1 -o "$work/font_check.js" \
    >"$work/font_check_web.log" 2>&1; then
    cat "$work/font_check_web.log"
    echo "web: FAIL: the font check does not build for the page's libraries"
    exit 1
fi
"$work/font_check" "$full_font" "$work/desktop.lines" &&
    "$work/font_check" "$small_font" "$work/small.lines" &&
    node "$work/font_check.js" "$small_font" "$work/page.lines" || {
    echo "web: FAIL: the font check could not draw the game's texts"
    exit 1
}
if "$work/font_check" --compare "$work/desktop.lines" "$work/small.lines"; then
    echo "web: pass: the page's font draws the game's texts as the whole font does" \
        "($(du -b "$small_font" | cut -f 1) bytes)"
else
    echo "web: FAIL: the page's font draws the game's texts otherwise than the whole font"
    exit 1
fi
if "$work/font_check" --compare "$work/desktop.lines" "$work/page.lines"; then
    echo "web: pass: the page's SDL_ttf, HarfBuzz and FreeType draw the game's texts as the" \
        "desktop's do"
else
    echo "web: FAIL: the page's libraries draw the game's texts otherwise than the desktop's"
    exit 1
fi
NODE_PATH=$node_dir/node_modules timeout 600 node "$root/tests/web/web_test.cjs" \
    "$root/build-web" "$root/build/game" "$work"
status=$?

# Online play: what it adds to the page's download (gzip -9 of the program and its script), the
# page against the same page built from the same tree without online play (the target
# gorvendal-offline of web/web.cmake); then the page against a runner through a real relay that
# serves the page (online_test.cjs). The page at 963b9cf, before online play, made 772161 bytes:
# the figure the page's growth since then is given against.
online_before=772161
page_bytes() {
    echo $(($(gzip -9 <"$1/gorvendal.js" | wc -c) + $(gzip -9 <"$1/gorvendal.wasm" | wc -c)))
}
# emcc's JavaScript tools find Debian's JavaScript modules when told where (as in build-web.sh).
if ! NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs cmake --build \
    "$root/build-emscripten/game" -j 2 --target gorvendal-offline \
    >"$root/build-emscripten-offline.log" 2>&1; then
    tail -n 30 "$root/build-emscripten-offline.log"
    echo "web: FAIL: the page without online play does not build" \
        "(the whole log: build-emscripten-offline.log)"
    exit 1
fi
online_with=$(page_bytes "$root/build-web")
online_without=$(page_bytes "$root/build-emscripten/game/offline")
echo "web: online: what online play adds to the page's program and script, gzip -9, measured" \
    "against the same tree built without it: $((online_with - online_without)) bytes" \
    "($online_with with it, $online_without without; goal: under 51200); the page has grown by" \
    "$((online_with - online_before)) since 963b9cf, before online play ($online_before bytes)"
if [ ! -x "$root/build/game/gorvendal-relay" ]; then
    echo "web: FAIL: no relay in $root/build/game"
    exit 1
fi
NODE_PATH=$node_dir/node_modules timeout 400 node "$root/tests/web/online_test.cjs" \
    "$root/build-web" "$root/build/game" "$work/online" || status=1
# The page on a phone's touch screen (touch_test.cjs, with web_test.cjs's helpers).
NODE_PATH=$node_dir/node_modules timeout 300 node "$root/tests/web/touch_test.cjs" \
    "$root/build-web" "$root/build/game" "$work/touch" || status=1
NODE_PATH=$node_dir/node_modules timeout 300 node "$root/tests/web/frame_time.cjs" "$root/build-web" "$root/build/game" "$work/frame-time" || status=1
exit $status
