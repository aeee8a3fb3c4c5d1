#!/usr/bin/env bash
# The long checks, outside CI: what test.sh runs for a minute, run for hours.
#
#   1. The soak (tools/soak): random frames of the whole game, with saves, loads, damaged files
#      and lost surfaces, in the AddressSanitizer and UndefinedBehaviorSanitizer build
#      (build-asan/, made when missing). 1,000,000 frames by default.
#   2. Every fuzz target (fuzz/run.sh: libFuzzer with both sanitizers) for 30 minutes each.
#   3. The computer's arena in the sanitizer build: GAMES games in all, shared between level 3
#      against level 2, level 3 against level 1, level 2 against greedy and level 1 against
#      random, sides swapped, at the fast pace (the pace changes no choice). A game whose
#      player clicks without effect, a crash or a sanitizer report is a finding.
#
# Usage: scripts/endurance.sh [--soak-frames N] [--seed S] [--fuzz-seconds S] [--arena-games G]
#                             [--out DIR] [--only soak|fuzz|arena]
# Each step's whole output goes to DIR (endurance-DATE by default); the last lines say what ran
# and what was found. Status 0 when nothing was found, 1 when something was, 2 when a step could
# not run. A finding becomes a test: the soak prints its seed and frame, a fuzzer's input is in
# build-fuzz/findings/, an arena game is kept in DIR/arena-records/.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
soak_frames=1000000
seed=1
fuzz_seconds=1800
arena_games=1000
out=""
only=""
while [ $# -gt 0 ]; do
    case "$1" in
        --soak-frames) soak_frames=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --fuzz-seconds) fuzz_seconds=$2; shift 2 ;;
        --arena-games) arena_games=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        --only) only=$2; shift 2 ;;
        *) sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
    esac
done
began=$(date -u "+%Y-%m-%d %H:%M UTC")
out=${out:-$root/endurance-$(date -u +%Y%m%d-%H%M%S)}
mkdir -p "$out"
build=$root/build-asan
summary=()
found=0
failed=0

step_wanted() { [ -z "$only" ] || [ "$only" = "$1" ]; }

note() {
    summary+=("$1")
    echo "endurance: $1"
}

# Stop at the first report, with a stack, in every step.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if step_wanted soak; then
    started=$SECONDS
    "$root/tests/soak.sh" "$soak_frames" "$seed" "$build" >"$out/soak.log" 2>&1
    status=$?
    if [ $status -eq 0 ]; then
        note "soak: $soak_frames frames from seed $seed in $((SECONDS - started)) s: nothing found"
    else
        found=1
        note "soak: FOUND (status $status) after $((SECONDS - started)) s: $(grep -m 1 -E 'ERROR|runtime error|FAIL|frame [0-9]+' "$out/soak.log") (log: $out/soak.log)"
    fi
fi

if step_wanted fuzz; then
    started=$SECONDS
    "$root/fuzz/run.sh" "$fuzz_seconds" >"$out/fuzz.log" 2>&1
    status=$?
    while read -r line; do
        note "$line"
    done < <(grep '^fuzz_' "$out/fuzz.log")
    if [ $status -eq 1 ]; then
        found=1
    elif [ $status -ne 0 ]; then
        failed=1
        note "fuzz: could not run (status $status, log: $out/fuzz.log)"
    fi
fi

if step_wanted arena; then
    # The arena comes with the sanitizer build's game folder.
    if ! cmake --build "$build" -j 2 --target gorvendal-arena >"$out/arena-build.log" 2>&1; then
        failed=1
        note "arena: the sanitizer build of gorvendal-arena failed (log: $out/arena-build.log)"
    else
        pairings=("computer:3 computer:2" "computer:3 computer:1" "computer:2 greedy"
            "computer:1 random")
        each=$(((arena_games + ${#pairings[@]} - 1) / ${#pairings[@]}))
        for pairing in "${pairings[@]}"; do
            read -r white black <<<"$pairing"
            name=${white/:/}-${black/:/}
            mkdir -p "$out/arena-records/$name"
            started=$SECONDS
            (cd "$build/game" && ./gorvendal-arena --white "$white" --black "$black" \
                --games "$each" --swap --seed "$seed" --pace fast \
                --record "$out/arena-records/$name") >"$out/arena-$name.log" 2>&1
            status=$?
            result=$(sed -n 's/^summary: //p' "$out/arena-$name.log")
            if [ $status -eq 0 ]; then
                note "arena: $white against $black, $each games in $((SECONDS - started)) s: nothing found ${result:+($result)}"
                rm -rf "$out/arena-records/$name"
            else
                found=1
                note "arena: $white against $black: FOUND (status $status, log: $out/arena-$name.log, games: $out/arena-records/$name)"
            fi
        done
    fi
fi

{
    echo "Endurance run begun $began, ended $(date -u "+%H:%M UTC"), commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown):"
    printf '  %s\n' "${summary[@]}"
} | tee "$out/summary.txt"
if [ $found -ne 0 ]; then
    exit 1
fi
[ $failed -eq 0 ] || exit 2
exit 0
