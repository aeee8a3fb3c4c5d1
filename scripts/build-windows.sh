#!/usr/bin/env bash
# Builds the game for 64-bit Windows on this Debian 12 machine and packs the portable folder:
# build-win/Gorvendal-VERSION-win64.zip.
#
#   1. installs mingw-w64 and wine when missing (wine runs the Windows programs in the tests);
#   2. fetches Debian's sources of FreeType, HarfBuzz, SDL2 and SDL2_ttf (fetch-sources.sh) and
#      builds them as static libraries with mingw-w64, into a cache outside the tree
#      (${XDG_CACHE_HOME:-~/.cache}/gorvendal/win64-...), keyed by their versions and the
#      compiler, so that later runs skip this step;
#   3. generates the pictures and sounds with the generator built for this machine
#      (build-win/host/), since they are the same files on every target;
#   4. cross-builds gorvendal.exe, its launcher against the computer ("Jouer contre
#      l'ordinateur.exe") and gorvendal-replay.exe (build-win/), with online play over ws://
#      (Boost's headers from libboost1.81-dev), lays out the portable folder build-win/game/ and
#      zips it.
#
# Usage: scripts/build-windows.sh [--libraries-only | CMAKE_ARGUMENT...]
#   --libraries-only   stop after step 2 and print the libraries' prefix
#   CMAKE_ARGUMENT     passed to the game's build (e.g. -DGORVENDAL_WERROR=ON)
# Prints the zip's path. Exit status 3, after a line "build-windows: cannot run here: WHY", when
# mingw-w64 or wine are missing and this machine has no way to install them (no apt-get, or
# neither root nor sudo); 1 when installing them or building fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
jobs=$(nproc 2>/dev/null || echo 2)
toolchain=$root/cmake/mingw-w64-x86_64.cmake

libraries_only=0
if [ "${1:-}" = "--libraries-only" ]; then
    libraries_only=1
    shift
fi

log() { echo "build-windows: $*" >&2; }

# 1. The cross compiler and wine. A machine that has no way to install them (no apt-get, or
# neither root nor sudo) cannot run this: status 3. An apt-get that fails is a failure.
cannot_run() {
    log "cannot run here: $*"
    exit 3
}
required=(mingw-w64 wine wine64 cmake make pkg-config fonts-dejavu-core libboost1.81-dev)
mapfile -t missing < <(gorvendal_missing_packages "${required[@]}")
if [ ${#missing[@]} -gt 0 ]; then
    command -v apt-get >/dev/null || cannot_run "${missing[*]} missing, and no apt-get to install them"
    [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null ||
        cannot_run "${missing[*]} missing, and neither root nor sudo"
    gorvendal_install_packages "${missing[@]}" || {
        log "apt-get could not install ${missing[*]}"
        exit 1
    }
fi
for command in x86_64-w64-mingw32-g++-posix wine; do
    command -v "$command" >/dev/null || {
        log "$command is not there after installing mingw-w64 and wine"
        exit 1
    }
done

# 2. The libraries, from Debian's sources, built once per version.
mapfile -t sources < <("$root/scripts/fetch-sources.sh" freetype harfbuzz libsdl2 libsdl2-ttf)
freetype_src=${sources[0]}
harfbuzz_src=${sources[1]}
sdl_src=${sources[2]}
ttf_src=${sources[3]}

# Bump when the way the libraries are built changes.
recipe=2
cache=${XDG_CACHE_HOME:-$HOME/.cache}/gorvendal
key=$(
    {
        echo "recipe $recipe"
        printf '%s\n' "${sources[@]}"
        x86_64-w64-mingw32-gcc-posix --version | head -n 1
        cat "$toolchain"
    } | sha256sum | cut -c 1-16
)
libraries=$cache/win64-$key
prefix=$libraries/prefix

build_library() {
    local name=$1 source=$2
    local library_started=$SECONDS
    shift 2
    log "building $name for Windows"
    local build=$libraries/build/$name
    rm -rf "$build"
    mkdir -p "$libraries/logs"
    cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$libraries/logs/$name.log" 2>&1 &&
        cmake --build "$build" -j "$jobs" >>"$libraries/logs/$name.log" 2>&1 &&
        cmake --install "$build" >>"$libraries/logs/$name.log" 2>&1 || {
        tail -n 40 "$libraries/logs/$name.log" >&2
        log "building $name failed (log: $libraries/logs/$name.log)"
        exit 1
    }
    log "built $name in $((SECONDS - library_started)) s"
}

if [ ! -f "$libraries/complete" ]; then
    started=$SECONDS
    rm -rf "$libraries"
    mkdir -p "$libraries/build"
    build_library freetype "$freetype_src" -DBUILD_SHARED_LIBS=OFF \
        -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    # SDL2_ttf shapes its texts with HarfBuzz, as Debian's does: the same texts come out pixel
    # for pixel as in the Linux build (kerning included).
    build_library harfbuzz "$harfbuzz_src" -DBUILD_SHARED_LIBS=OFF -DHB_HAVE_FREETYPE=ON \
        -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF
    build_library SDL2 "$sdl_src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    build_library SDL2_ttf "$ttf_src" -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_SAMPLES=OFF \
        -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON
    rm -rf "$libraries/build"
    touch "$libraries/complete"
    log "libraries built in $((SECONDS - started)) s into $prefix"
    # Libraries of older versions or recipes are not used any more.
    for old in "$cache"/win64-*; do
        [ "$old" = "$libraries" ] || rm -rf "$old"
    done
fi
if [ "$libraries_only" -eq 1 ]; then
    echo "$prefix"
    exit 0
fi

# 3. The pictures and sounds, from the generator built for this machine.
host=$root/build-win/host
log "generating the pictures and sounds (build-win/host)"
cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DGORVENDAL_TESTS=OFF \
    -DGORVENDAL_BENCH=OFF >/dev/null
cmake --build "$host" -j "$jobs" --target game_assets >/dev/null

# 4. The programs for Windows, the portable folder and its zip.
build=$root/build-win
log "building the game for Windows (build-win)"
# A build made against other libraries is configured anew: CMake keeps where it found them.
if [ "$(cat "$build/libraries" 2>/dev/null)" != "$prefix" ]; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles" "$build/libraries"
fi
# Online play: the connection to the relay is Boost.Beast and Boost.Asio, header-only, from
# Debian's libboost1.81-dev. The cross compiler is given a folder holding a link to its boost/
# alone, never this machine's whole /usr/include, whose C library is not Windows'.
boost_headers=$build/boost-headers
mkdir -p "$boost_headers"
ln -sfn /usr/include/boost "$boost_headers/boost"
# Optimised as the Linux build is (-O2): GCC 12 at -O3 also warns falsely of overlapping copies
# inside std::string (-Wrestrict), which a build with warnings as errors would stop at.
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_PREFIX_PATH="$prefix" \
    -DGORVENDAL_ASSETS_DIR="$host/game" -DGORVENDAL_BOOST_INCLUDE_DIR="$boost_headers" \
    "$@" >/dev/null
echo "$prefix" >"$build/libraries"
cmake --build "$build" -j "$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=Gorvendal-$version-win64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage/sauv"
cp "$build/game/gorvendal.exe" "$build/game/Jouer contre l'ordinateur.exe" \
    "$build/game/gorvendal-replay.exe" "$stage/"
cp -r "$build/game/bitmaps" "$build/game/waves" "$build/game/fonts" "$stage/"
# The licences of what the programs carry (linked in, or the font beside them).
mkdir -p "$stage/licences"
cp "$prefix/share/licenses/SDL2/LICENSE.txt" "$stage/licences/SDL2.txt"
cp "$prefix/share/licenses/SDL2_ttf/LICENSE.txt" "$stage/licences/SDL2_ttf.txt"
cp "$freetype_src/docs/FTL.TXT" "$stage/licences/FreeType.txt"
cp "$harfbuzz_src/COPYING" "$stage/licences/HarfBuzz.txt"
cp /usr/share/doc/fonts-dejavu-core/copyright "$stage/licences/DejaVu.txt"
for licence in "$stage"/licences/*.txt; do
    sed -i 's/\r*$/\r/' "$licence"
done
# Notepad's own form: UTF-8 with its mark, lines ending in CR LF.
{
    printf '\xEF\xBB\xBF'
    sed 's/$/\r/' "$root/tools/windows/LISEZMOI.txt"
} >"$stage/LISEZMOI.txt"
zip=$build/$name.zip
rm -f "$zip"
(cd "$build/package" && cmake -E tar cf "$zip" --format=zip "$name")
log "made $zip ($(du -k "$zip" | cut -f 1) KiB)"
echo "$zip"
