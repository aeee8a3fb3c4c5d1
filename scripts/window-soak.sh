#!/usr/bin/env bash
# The window soak: recordings and random games watched again and again in a real window
# (gorvendal-replay --watch, the SDL back end at the game's own pace) on an X server of its own,
# with glibc's heap checks on, core dumps on and the processor kept busy, once with SDL's OpenGL
# renderer and once with its software renderer, side by side. Every run that ends otherwise than
# with status 0 and no complaint is kept whole: its script, standard output and error, its core
# and, where gdb is installed, a backtrace of every thread.
#
# Usage: scripts/window-soak.sh [--minutes N] [--renderer opengl|software|both] [--load N]
#                               [--out DIR] [--build DIR] [--screen WxH] [SCRIPT...]
#   --minutes N    how long to go on starting runs (default 60); a run under way is finished
#   --renderer R   which renderer(s): opengl, software, or both side by side (default both);
#                  opengl-threaded is OpenGL with Mesa's software rasteriser drawing in threads
#                  (LP_NUM_THREADS set to the processor count), which the game turns off; all is
#                  the three side by side
#   --load N       busy processes kept running beside the soak (default: the processor count)
#   --out DIR      where the report and the kept runs go (default: window-soak-DATE)
#   --build DIR    the build whose game folder is used (default: build/, made when missing)
#   --screen WxH   the X server's screen (default 1024x768: the picture is scaled in two steps)
#   SCRIPT...      recordings or scripts to watch besides the generated games and the tests' own
#
# Besides the scripts named, it watches the tests' scenarios and replay scripts and games that
# the arena records between the computer and random or greedy players (new seeds every round).
# Every run is listed in runs.log. The last line says: runs, crashes and runs stopped by the time
# limit, by renderer. Status 0 when nothing crashed or timed out, 1 when anything did, 2 for a
# usage error.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

minutes=60
renderers=(opengl software)
load=$(nproc 2>/dev/null || echo 2)
out=""
build="$root/build"
screen=1024x768
extra=()
while [ $# -gt 0 ]; do
    case $1 in
        --minutes) minutes=$2; shift 2 ;;
        --renderer)
            case $2 in
                both) renderers=(opengl software) ;;
                all) renderers=(opengl software opengl-threaded) ;;
                opengl | software | opengl-threaded) renderers=("$2") ;;
                *) echo "window-soak: --renderer is opengl, software, opengl-threaded, both or all" >&2; exit 2 ;;
            esac
            shift 2 ;;
        --load) load=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --screen) screen=$2; shift 2 ;;
        -h | --help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "window-soak: unknown option $1" >&2; exit 2 ;;
        *) extra+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"); shift ;;
    esac
done
case $minutes$load in *[!0-9]*) echo "window-soak: --minutes and --load take numbers" >&2; exit 2 ;; esac
[ -n "$out" ] || out="$PWD/window-soak-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$out"
out=$(cd "$out" && pwd)

for tool in Xvfb timeout; do
    command -v "$tool" >/dev/null || { echo "window-soak: $tool is missing (apt-get install xvfb)" >&2; exit 2; }
done
game="$build/game"
if [ ! -x "$game/gorvendal-replay" ] || [ ! -x "$game/gorvendal-arena" ]; then
    "$root/scripts/setup.sh" >/dev/null || { echo "window-soak: the build failed" >&2; exit 2; }
fi

# The runner watched, copied aside: a build that relinks it meanwhile does not disturb the soak.
mkdir -p "$out/bin"
cp "$game/gorvendal-replay" "$out/bin/gorvendal-replay"
runner="$out/bin/gorvendal-replay"

# glibc's heap checks (MALLOC_CHECK_) live in a library of their own since glibc 2.34: without
# it preloaded they would be silently off.
malloc_debug=""
for lib in /usr/lib/*/libc_malloc_debug.so.0 /lib/*/libc_malloc_debug.so.0; do
    if [ -f "$lib" ]; then
        malloc_debug=$lib
        break
    fi
done
[ -n "$malloc_debug" ] || echo "window-soak: glibc's libc_malloc_debug.so.0 is missing: no heap checks" >&2

# The busy processes and the workers; each worker's X server is named in its own file.
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for file in "$out"/xvfb-*.pid; do
        [ -f "$file" ] && kill "$(cat "$file")" 2>/dev/null
    done
    wait 2>/dev/null
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The processor kept busy: frames then come late and the audio thread is preempted, as on a
# loaded desktop.
for _ in $(seq 1 "$load"); do
    (while :; do :; done) &
    pids+=($!)
done

# Frames a script runs (the sum of its frame commands): the time a watched run should take.
frames_of() {
    awk '$1 == "frame" { n += (NF > 1 ? $2 : 1) } END { print n + 0 }' "$1"
}

# One X server for one renderer; prints its display.
start_x() {
    local log=$1 displayFile
    displayFile=$(mktemp)
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        local number=$((300 + RANDOM % 600))
        [ -e "/tmp/.X$number-lock" ] && continue
        Xvfb ":$number" -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$displayFile" \
            >"$log" 2>&1 &
        local pid=$!
        local deadline=$((SECONDS + 15))
        while [ ! -s "$displayFile" ] && kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
            sleep 0.1
        done
        if [ -s "$displayFile" ]; then
            echo "$pid" >"${log%.log}.pid"
            echo "$pid :$(head -n 1 "$displayFile")"
            rm -f "$displayFile"
            return 0
        fi
        kill "$pid" 2>/dev/null
    done
    rm -f "$displayFile"
    return 1
}

# A run is a crash when it ended by a signal, with a status other than 0, or with a complaint of
# glibc, a sanitizer or the game on standard error that a clean watched run never writes.
is_crash() {
    local status=$1 err=$2
    [ "$status" -ne 0 ] && return 0
    grep -qE 'free\(\)|malloc|corrupted|double free|Sanitizer|runtime error|Segmentation|Aborted' "$err"
}

# Keeps a crashed run whole, with a backtrace of its core when gdb is there.
keep_crash() {
    local work=$1 renderer=$2 name=$3 status=$4
    local kept="$out/crash-$renderer-$(date +%H%M%S)-$RANDOM"
    mv "$work" "$kept"
    {
        echo "script: $name"
        echo "renderer: $renderer, audio: $(cat "$kept/audio")"
        echo "status: $status"
        echo "--- standard error (last lines)"
        tail -n 20 "$kept/stderr"
    } >"$kept/README"
    local core
    core=$(ls "$kept"/core* 2>/dev/null | head -n 1)
    if [ -n "$core" ] && command -v gdb >/dev/null; then
        gdb -batch -ex 'thread apply all bt' "$runner" "$core" \
            >"$kept/backtrace.txt" 2>&1
    fi
    echo "$kept"
}

# The scripts of one round: the named ones, the tests' own, and new arena games.
make_round() {
    local dir=$1 seed=$2
    mkdir -p "$dir/arena"
    local list="$dir/list"
    : >"$list"
    for script in "${extra[@]}" "$root"/tests/scenarios/*.txt "$root"/tests/replay_scripts/*.txt; do
        [ -f "$script" ] && echo "$script" >>"$list"
    done
    (cd "$game" && ./gorvendal-arena --white random --black computer:3 --games 1 --seed "$seed" \
        --record "$dir/arena" >/dev/null 2>&1 &&
        ./gorvendal-arena --white computer:2 --black greedy --games 1 --seed "$seed" \
            --record "$dir/arena/greedy" >/dev/null 2>&1)
    find "$dir/arena" -name 'game-*.txt' | sort >>"$list"
    cat "$list"
}

soak_renderer() {
    local renderer=$1 deadline=$2
    local xs pid display
    xs=$(start_x "$out/xvfb-$renderer.log") || { echo "window-soak: no X server" >&2; return 1; }
    pid=${xs%% *}
    display=${xs#* }
    local runs=0 crashes=0 timeouts=0 round=0 audio
    while [ "$SECONDS" -lt "$deadline" ]; do
        round=$((round + 1))
        local roundDir="$out/scripts-$renderer-$round"
        mapfile -t scripts < <(make_round "$roundDir" "$((round * 7919 + ${#renderer}))")
        for script in "${scripts[@]}"; do
            [ "$SECONDS" -lt "$deadline" ] || break
            if ! kill -0 "$pid" 2>/dev/null; then
                # The X server went away: a run without one would only say so.
                echo "window-soak: $renderer: the X server $display ended; starting another"
                xs=$(start_x "$out/xvfb-$renderer.log") || { echo "window-soak: no X server" >&2; return 1; }
                pid=${xs%% *}
                display=${xs#* }
            fi
            runs=$((runs + 1))
            # The dummy driver and the disk driver take turns: both run SDL's audio thread.
            if [ $((runs % 2)) -eq 0 ]; then audio=disk; else audio=dummy; fi
            local work="$out/run-$renderer"
            rm -rf "$work"
            mkdir -p "$work/sauv"
            ln -s "$game/bitmaps" "$game/waves" "$game/fonts" "$work/"
            cp "$script" "$work/script.txt"
            echo "$audio" >"$work/audio"
            local frames limit status
            frames=$(frames_of "$script")
            limit=$((frames / 10 + 120))  # six times the frames at 60 a second, and some
            (
                cd "$work" || exit 1
                ulimit -c unlimited
                # The software renderer's window picture goes to the X server itself, not
                # through an OpenGL texture, so that this renderer loads no OpenGL at all; the
                # OpenGL renderer runs as the game sets it up, or with Mesa's rendering threads.
                # glibc checks every block's end at its free (MALLOC_CHECK_), with the
                # per-thread cache off so that every free goes through the checked bins.
                unset LP_NUM_THREADS
                case $renderer in
                    software) export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 ;;
                    opengl) export SDL_RENDER_DRIVER=opengl ;;
                    opengl-threaded)
                        export SDL_RENDER_DRIVER=opengl LP_NUM_THREADS="$(nproc 2>/dev/null || echo 2)" ;;
                esac
                DISPLAY=$display SDL_AUDIODRIVER=$audio \
                    SDL_DISKAUDIOFILE=/dev/null LD_PRELOAD=$malloc_debug MALLOC_CHECK_=3 \
                    GLIBC_TUNABLES=glibc.malloc.tcache_count=0 \
                    MALLOC_PERTURB_=$((RANDOM % 255 + 1)) \
                    exec timeout -s ABRT "$limit" "$runner" --watch script.txt \
                    >stdout 2>stderr
            )
            status=$?
            echo "$(date +%H:%M:%S) $renderer run $runs: status $status, $frames frames, $audio audio, $(basename "$script")" \
                >>"$out/runs.log"
            if [ "$status" -eq 124 ]; then
                # Stopped by the time limit (with a core of where it was): slow, or hung.
                timeouts=$((timeouts + 1))
                echo "window-soak: $renderer: TIMED OUT after $limit s watching $script: kept in" \
                    "$(keep_crash "$work" "$renderer" "$script" "$status")"
            elif is_crash "$status" "$work/stderr"; then
                crashes=$((crashes + 1))
                echo "window-soak: $renderer: CRASH (status $status) watching $script: kept in" \
                    "$(keep_crash "$work" "$renderer" "$script" "$status")"
            fi
        done
        rm -rf "$roundDir"
    done
    rm -rf "$out/run-$renderer"
    kill "$pid" 2>/dev/null
    echo "$renderer $runs $crashes $timeouts" >"$out/result-$renderer"
}

echo "window-soak: $minutes minutes, renderers ${renderers[*]}, $load busy processes, screen $screen, reports in $out"
deadline=$((SECONDS + minutes * 60))
workers=()
for renderer in "${renderers[@]}"; do
    soak_renderer "$renderer" "$deadline" &
    workers+=($!)
    pids+=($!)
done
wait "${workers[@]}"

total_runs=0
total_crashes=0
summary=()
for renderer in "${renderers[@]}"; do
    read -r _ runs crashes timeouts <"$out/result-$renderer" 2>/dev/null ||
        { runs=0; crashes=1; timeouts=0; }
    summary+=("$renderer: $runs runs, $crashes crashes, $timeouts timed out")
    total_runs=$((total_runs + runs))
    total_crashes=$((total_crashes + crashes + timeouts))
done
echo "window-soak: $total_runs runs, $total_crashes crashed or timed out (${summary[*]}) in $minutes minutes"
[ "$total_crashes" -eq 0 ]
