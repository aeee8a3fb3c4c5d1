#!/usr/bin/env bash
# The Windows arena against the Linux arena: gorvendal-arena.exe under wine and the Linux
# gorvendal-arena play the same games for the same seed, the quick players' random clicks
# included (their numbers are the arena's own, not a standard library's). The lines of each
# game, the summary and every game's recording must be the same; only the processor times
# differ.
# Usage: arena_test.sh WINDOWS_GAME_DIR LINUX_GAME_DIR
source "$(dirname "$0")/prelude.sh"

# play SYSTEM NAME ARGUMENTS...: the arena in $work/NAME/SYSTEM, beside that build's waves and
# pictures, recording into games/; its output without the processor times, in out.txt.
play() {
    local system=$1 dir=$work/$2/$1
    shift 2
    mkdir -p "$dir"
    local status=0
    if [ "$system" = windows ]; then
        cp -r "$windows_dir/bitmaps" "$windows_dir/waves" "$windows_dir/fonts" \
            "$windows_dir/gorvendal-arena.exe" "$dir/"
        (cd "$dir" && timeout 600 wine gorvendal-arena.exe "$@" --record games >raw.txt \
            2>err.txt) || status=$?
    else
        cp -r "$linux_dir/bitmaps" "$linux_dir/waves" "$linux_dir/fonts" "$dir/"
        (cd "$dir" && timeout 600 "$linux_dir/gorvendal-arena" "$@" --record games >raw.txt \
            2>err.txt) || status=$?
    fi
    echo "$status" >"$dir/status"
    tr -d '\r' <"$dir/raw.txt" | grep -v '^thinking per frame' >"$dir/out.txt"
}

for pairing in "random greedy 3" "greedy random 2" "computer:1 random 1"; do
    read -r white black games <<<"$pairing"
    name="$white-$black"
    arguments=(--white "$white" --black "$black" --games "$games" --swap --seed 27)
    play linux "$name" "${arguments[@]}"
    play windows "$name" "${arguments[@]}"
    l=$work/$name/linux
    w=$work/$name/windows
    cmp -s "$l/status" "$w/status" ||
        fail "exit status $(cat "$w/status") on Windows, $(cat "$l/status") on Linux"
    grep -q '^summary: ' "$l/out.txt" || fail "the Linux arena played no games: $(head -3 "$l/err.txt")"
    cmp -s "$l/out.txt" "$w/out.txt" ||
        fail "the games differ: $(diff "$l/out.txt" "$w/out.txt" | head -6)"
    for game in "$l"/games/*.txt; do
        cmp -s "$game" "$w/games/$(basename "$game")" ||
            fail "$(basename "$game") differs between the recordings"
    done
    [ "$failed" -eq 0 ] && echo "ok: $name: the same $games games on Windows as on Linux"
done

exit $failed
