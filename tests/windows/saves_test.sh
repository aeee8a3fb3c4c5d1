#!/usr/bin/env bash
# Saved games cross between the systems: a game saved by the Windows build (CR LF line ends)
# loads in the Linux build, and one saved by the Linux build (LF) loads in the Windows build, each
# into the very board that was saved, exactly as each build loads its own.
# Usage: saves_test.sh WINDOWS_GAME_DIR LINUX_GAME_DIR SOURCE_DIR
source "$(dirname "$0")/prelude.sh"

# run SYSTEM FOLDER SCRIPT [SAVE]: the runner of that build plays SCRIPT in FOLDER, whose sauv/
# holds SAVE as ABCDE.SAV when it is given.
run() {
    local system=$1 dir=$2 script=$3
    mkdir -p "$dir/sauv"
    cp "$script" "$dir/script.txt"
    if [ $# -ge 4 ]; then
        cp "$4" "$dir/sauv/ABCDE.SAV"
    fi
    local status=0
    if [ "$system" = windows ]; then
        ln -sfn "$windows_dir/bitmaps" "$dir/bitmaps"
        ln -sfn "$windows_dir/waves" "$dir/waves"
        ln -sfn "$windows_dir/fonts" "$dir/fonts"
        cp "$windows_dir/gorvendal-replay.exe" "$dir/"
        (cd "$dir" && timeout 300 wine gorvendal-replay.exe script.txt >out.txt 2>err.txt) ||
            status=$?
    else
        ln -sfn "$linux_dir/bitmaps" "$dir/bitmaps"
        ln -sfn "$linux_dir/waves" "$dir/waves"
        ln -sfn "$linux_dir/fonts" "$dir/fonts"
        (cd "$dir" && timeout 300 "$linux_dir/gorvendal-replay" script.txt >out.txt 2>err.txt) ||
            status=$?
    fi
    [ "$status" -eq 0 ] && [ ! -s "$dir/err.txt" ] ||
        fail "$system runner in $dir: status $status, $(head -3 "$dir/err.txt")"
}

# The game of tests/scenarios/save_load.txt, saved as ABCDE, by each build.
sed '/^dump after-save.json/q' "$source_dir/tests/scenarios/save_load.txt" >"$work/save.txt"
for system in windows linux; do
    run "$system" "$work/save-$system" "$work/save.txt"
done
windows_save=$work/save-windows/sauv/ABCDE.SAV
linux_save=$work/save-linux/sauv/ABCDE.SAV
[ -s "$windows_save" ] && [ -s "$linux_save" ] || {
    fail "a build wrote no saved game"
    exit 1
}
grep -q $'\r$' "$windows_save" || fail "the Windows save has no CR LF line ends"
grep -q $'\r' "$linux_save" && fail "the Linux save has CR in it"

# A run that only loads ABCDE: "Charger", the five letters with OK after each, then a letter.
cat >"$work/load.txt" <<'SCRIPT'
frame
move 10 22
press
frame
release
frame
move -40 98
press
frame
release
frame
move 40 40
press
frame
release
frame
move -20 -40
press
frame
release
frame
move 20 40
press
frame
release
frame
move 0 -40
press
frame
release
frame
move 0 40
press
frame
release
frame
move 20 -40
press
frame
release
frame
move -20 40
press
frame
release
frame
move 40 -40
press
frame
release
frame
move -40 40
press
frame
release
frame
move -40 -40
press
frame
release
frame
dump loaded.json
SCRIPT

cells() {
    sed -n '/^"cells": \[/,/^\]/p' "$1"
}
for system in windows linux; do
    for from in windows linux; do
        dir=$work/load-$system-from-$from
        run "$system" "$dir" "$work/load.txt" "$work/save-$from/sauv/ABCDE.SAV"
        dump=$dir/loaded.json
        [ -s "$dump" ] || {
            fail "the $system build loading the $from save wrote no dump"
            continue
        }
        grep -q '"playPhase": 1,' "$dump" || fail "the $system build did not load the $from save"
        cmp -s <(cells "$dump") <(cells "$work/save-$from/before-save.json") ||
            fail "the $system build loaded another board than the $from build saved"
        [ "$failed" -eq 0 ] && echo "ok: the $system build loads the game saved by the $from build"
    done
done
# Whatever the file's line ends, a build loads the same game.
for system in windows linux; do
    cmp -s "$work/load-$system-from-windows/loaded.json" "$work/load-$system-from-linux/loaded.json" ||
        fail "the $system build loads the two saves differently"
done
cmp -s "$work/load-windows-from-windows/loaded.json" "$work/load-linux-from-linux/loaded.json" ||
    fail "the two builds load their own saves differently"
[ "$failed" -eq 0 ] && echo "ok: all four loads give the same game state"
exit $failed
