#!/usr/bin/env bash
# Builds the game for the web browser into build-web/: index.html, gorvendal.js, gorvendal.wasm
# and gorvendal.data (packed: the pictures the page does not make itself, the font, the record of
# the lettering of the picture it makes). Any static web server can serve that folder as it is;
# --serve also serves it here on 127.0.0.1 for a player on this machine.
#
# Usage: scripts/build-web.sh [--serve [PORT]]
#
# What it needs and does, on Debian 12:
# - emscripten from Debian (installed when missing);
# - SDL2, FreeType, HarfBuzz and SDL2_ttf compiled to WebAssembly from Debian's own source packages
#   (scripts/fetch-sources.sh), static, cached outside the tree in
#   ${XDG_CACHE_HOME:-~/.cache}/gorvendal/web/, one folder per library version and compiler
#   version, so that only the first build pays for them (emscripten's own SDL2 port would
#   download its sources at build time);
# - the pictures and sounds, made by the game's own generator in a normal build (build/ when
#   there is one, else a small build of the generator alone in build-emscripten/host/);
# - the font, cut down to the characters the game can write (fontTools' subsetter);
# - the game itself, configured with emcmake in build-emscripten/game/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
jobs=$(nproc 2>/dev/null || echo 2)

serve=0
port=8000
if [ "${1:-}" = "--serve" ]; then
    serve=1
    port=${2:-8000}
elif [ $# -gt 0 ]; then
    echo "usage: $0 [--serve [PORT]]" >&2
    exit 2
fi

log() { echo "build-web: $*" >&2; }

# ---------------------------------------------------------------------------------------------
# Tools
# ---------------------------------------------------------------------------------------------
# dpkg-dev unpacks the source packages; cmake, pkg-config and a host compiler build the artwork
# generator; python3 serves the page; fontTools cuts the font down to the game's characters.
gorvendal_install_packages emscripten dpkg-dev cmake pkg-config build-essential libsdl2-dev \
    libsdl2-ttf-dev fonts-dejavu-core python3 python3-fonttools

# emcc runs its JavaScript tools with the system's node; a node other than Debian's (as on these
# machines) finds Debian's JavaScript modules only when told where they are.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
emscripten_version=$(emcc --version | sed -n 's/^emcc .* \([0-9][0-9.]*\) .*/\1/p' | head -n 1)
if [ -z "$emscripten_version" ]; then
    log "emcc does not run"
    exit 1
fi

# ---------------------------------------------------------------------------------------------
# The libraries, compiled to WebAssembly once per version
# ---------------------------------------------------------------------------------------------
cache=${XDG_CACHE_HOME:-$HOME/.cache}/gorvendal/web/emscripten-$emscripten_version
mkdir -p "$cache"
exec 8>"$cache/.lock"
flock 8

mapfile -t sources < <("$root/scripts/fetch-sources.sh" libsdl2 freetype harfbuzz libsdl2-ttf)
if [ ${#sources[@]} -ne 4 ]; then
    log "the libraries' sources could not be fetched"
    exit 1
fi
sdl_source=${sources[0]}
freetype_source=${sources[1]}
harfbuzz_source=${sources[2]}
ttf_source=${sources[3]}
# The folder of each library is named for its source package's version (and those it is built
# with), and for the way it is built: -oz, compiled for size; -lean, -nogl, -truetype: without
# what the game does not use (below).
version_of() { basename "$(dirname "$1")" | sed 's/^[^_]*_//'; }
sdl_prefix=$cache/sdl2-$(version_of "$sdl_source")-oz-lean-nogl
freetype_prefix=$cache/freetype-$(version_of "$freetype_source")-oz-truetype
harfbuzz_prefix=$cache/harfbuzz-$(version_of "$harfbuzz_source")-oz-lean-${freetype_prefix#"$cache/"}
ttf_prefix=$cache/sdl2-ttf-$(version_of "$ttf_source")-oz-${harfbuzz_prefix#"$cache/"}
freetype_options=(
    -DFREETYPE_LIBRARY="$freetype_prefix/lib/libfreetype.a"
    -DFREETYPE_INCLUDE_DIRS="$freetype_prefix/include/freetype2"
)
harfbuzz_options=(
    -Dharfbuzz_LIBRARY="$harfbuzz_prefix/lib/libharfbuzz.a"
    -Dharfbuzz_INCLUDE_PATH="$harfbuzz_prefix/include/harfbuzz"
    -Dharfbuzz_DIR="$harfbuzz_prefix/lib/cmake/harfbuzz"
)

# Builds one library with emcmake into PREFIX (skipped when PREFIX is complete), compiled for
# size with DEFINES (one string of -D options, may be empty) added; HOOK, when not empty, is
# called with the build folder between configuring and building.
build_library() {
    local name=$1 source=$2 prefix=$3 defines=$4 hook=$5
    shift 5
    [ -f "$prefix/.complete" ] && return 0
    log "building $name for the web (once; cached in $prefix)"
    local started=$SECONDS
    local work=$prefix.build
    rm -rf "$work" "$prefix"
    emcmake cmake -S "$source" -B "$work" -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DCMAKE_C_FLAGS_MINSIZEREL="-Oz -DNDEBUG $defines" \
        -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG $defines" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$prefix.log" 2>&1 &&
        { [ -z "$hook" ] || "$hook" "$work"; } &&
        cmake --build "$work" -j "$jobs" >>"$prefix.log" 2>&1 &&
        cmake --install "$work" >>"$prefix.log" 2>&1 || {
        tail -n 30 "$prefix.log" >&2
        log "building $name failed (the whole log: $prefix.log)"
        exit 1
    }
    rm -rf "$work"
    touch "$prefix/.complete"
    log "$name built in $((SECONDS - started)) s"
}

# The game opens video, events and audio only: no joystick, haptic or sensor code, no video or
# audio driver but the browser's (and SDL's silent one, for a browser without Web Audio). The
# pictures it converts are 24-bit files and 8-bit texts into RGB565 without scaling, blending or
# run-length encoding; its texture is RGB565: the generated scaling and blending blitters, the
# run-length blitter and the YUV conversions are left out (SDL_internal.h's switches). The page
# puts the picture on its canvas itself (web/canvas_picture.cpp): no SDL renderer is linked, and
# SDL is built without OpenGL ES, so that the page's script carries no WebGL either.
sdl_defines="-DSDL_HAVE_BLIT_AUTO=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_YUV=0"
build_library SDL2 "$sdl_source" "$sdl_prefix" "$sdl_defines" "" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
    -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_OFFSCREEN=OFF -DSDL_DUMMYVIDEO=OFF \
    -DSDL_DISKAUDIO=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF

# FreeType with the modules of the game's one font only: TrueType outlines (sfnt, truetype, with
# its own hinting, which the font carries) drawn by the smooth rasterizer. Its build folder's
# headers come first, so this list replaces the library's own.
freetype_modules() {
    cat >"$1/include/freetype/config/ftmodule.h" <<'MODULES'
/* The modules of the page's FreeType (scripts/build-web.sh). */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
}
build_library FreeType "$freetype_source" "$freetype_prefix" "" freetype_modules \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
# Emscripten's toolchain file keeps CMake from looking outside its own system root, so FreeType
# and HarfBuzz are named to those that use them. SDL2_ttf lays out its texts with HarfBuzz, as
# Debian's does: the page's texts are the desktop's, pixel for pixel (the web stage checks every
# text the game can write). HarfBuzz's own switches leave out what Latin text in a TrueType font
# never uses (CFF, colour and bitmap glyphs, variations, vertical text, AAT, the old 'kern'
# table: the font's kerning is in its GPOS table).
harfbuzz_defines="-DHB_LEAN -DHB_MINI"
build_library HarfBuzz "$harfbuzz_source" "$harfbuzz_prefix" "$harfbuzz_defines" "" \
    -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF "${freetype_options[@]}"
build_library SDL2_ttf "$ttf_source" "$ttf_prefix" "" "" \
    -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
    -DSDL2_DIR="$sdl_prefix/lib/cmake/SDL2" "${freetype_options[@]}" "${harfbuzz_options[@]}"

log "libraries ready"
# Where they are, for the web stage's own programs (tests/web/run.sh builds its text check with
# them), one NAME=FOLDER a line.
mkdir -p "$root/build-emscripten"
printf 'sdl=%s\nttf=%s\nfreetype=%s\nharfbuzz=%s\n' "$sdl_prefix" "$ttf_prefix" \
    "$freetype_prefix" "$harfbuzz_prefix" >"$root/build-emscripten/libraries.txt"

# ---------------------------------------------------------------------------------------------
# The pictures and sounds: the game's own generator, built for this machine
# ---------------------------------------------------------------------------------------------
if [ -f "$root/build/CMakeCache.txt" ]; then
    host_build=$root/build
else
    host_build=$root/build-emscripten/host
    if [ ! -f "$host_build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$host_build" -DCMAKE_BUILD_TYPE=Release -DGORVENDAL_TESTS=OFF \
            -DGORVENDAL_BENCH=OFF >/dev/null
    fi
fi
log "generating the pictures and sounds ($host_build)"
cmake --build "$host_build" -j "$jobs" --target game_assets >/dev/null
data=$host_build/game
full_font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if [ -f "$data/fonts/DejaVuSans.ttf" ]; then
    full_font=$data/fonts/DejaVuSans.ttf
fi

# The font, cut down to what the game can write: its texts are Windows-1252, so the characters
# of bytes 1 to 255 as the game reads them (the five bytes that code page leaves out stand for
# themselves). Hinting and every layout feature stay, and so does the outline of the missing
# glyph: the texts come out as with the whole font (tests/web/font_check.cpp checks it), from
# 760 KB down to about 47 KB.
font=$root/build-emscripten/fonts/DejaVuSans.ttf
mkdir -p "$(dirname "$font")"
characters=$(/usr/bin/python3 -c '
codes = []
for byte in range(1, 256):
    try:
        code = ord(bytes([byte]).decode("cp1252"))
    except UnicodeDecodeError:
        code = byte
    codes.append("U+%04X" % code)
print(",".join(codes))')
/usr/bin/python3 -m fontTools.subset "$full_font" --unicodes="$characters" --layout-features='*' \
    --notdef-outline --output-file="$font.part" 2>"$font.log" || {
    cat "$font.log" >&2
    log "the font could not be cut down (fontTools)"
    exit 1
}
mv "$font.part" "$font"

# ---------------------------------------------------------------------------------------------
# The game
# ---------------------------------------------------------------------------------------------
site=$root/build-web
game_build=$root/build-emscripten/game
log "building the game for the web ($game_build -> $site)"
mkdir -p "$game_build"
emcmake cmake -S "$root" -B "$game_build" -DCMAKE_BUILD_TYPE=Release \
    -DGORVENDAL_TESTS=OFF -DGORVENDAL_BENCH=OFF \
    -DSDL2_DIR="$sdl_prefix/lib/cmake/SDL2" \
    -DSDL2_ttf_DIR="$ttf_prefix/lib/cmake/SDL2_ttf" \
    "${freetype_options[@]}" "${harfbuzz_options[@]}" \
    -DGORVENDAL_WEB_SITE="$site" -DGORVENDAL_WEB_DATA="$data" -DGORVENDAL_WEB_FONT="$font" \
    >"$game_build.log" 2>&1 || {
    tail -n 30 "$game_build.log" >&2
    log "configuring the game failed"
    exit 1
}
cmake --build "$game_build" -j "$jobs" --target gorvendal
for file in index.html gorvendal.js gorvendal.wasm gorvendal.data; do
    if [ ! -s "$site/$file" ]; then
        log "$site/$file is missing"
        exit 1
    fi
done
log "the page is in $site: $(cd "$site" && du -ch index.html gorvendal.js gorvendal.wasm gorvendal.data | tail -n 1 | cut -f 1) in all"

if [ "$serve" -eq 1 ]; then
    log "serving $site on http://127.0.0.1:$port/ (Ctrl+C ends it)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
