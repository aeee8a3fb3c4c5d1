#!/usr/bin/env bash
# The Windows runner against the Linux runner: gorvendal-replay.exe under wine plays each of the
# project's scripts (tests/scenarios/, tests/replay_scripts/), and the save and load again over
# an older file of the same name. Its dumps and pictures must be the Linux runner's byte for
# byte. Its standard output and error, and its saved games, are text, which Windows writes with
# CR LF line ends: each must be the Linux file byte for byte with every LF made CR LF.
# Usage: replay_test.sh WINDOWS_GAME_DIR LINUX_GAME_DIR SOURCE_DIR
source "$(dirname "$0")/prelude.sh"

# Both builds generate the same pictures and sounds.
for folder in bitmaps waves; do
    name=$folder
    diff -r "$windows_dir/$folder" "$linux_dir/$folder" >/dev/null ||
        fail "the Windows build's $folder/ differ from the Linux build's"
done

# run SYSTEM SCRIPT [OLDER_SAVE]: plays SCRIPT in a fresh folder of its own, $work/NAME/SYSTEM,
# with that build's pictures, sounds and font, and a sauv/ that is empty or holds OLDER_SAVE as
# ABCDE.SAV.
run() {
    local system=$1 script=$2 dir=$work/$name/$1
    mkdir -p "$dir/sauv"
    if [ "$system" = windows ]; then
        cp -r "$windows_dir/bitmaps" "$windows_dir/waves" "$windows_dir/fonts" \
            "$windows_dir/gorvendal-replay.exe" "$dir/"
    else
        cp -r "$linux_dir/bitmaps" "$linux_dir/waves" "$linux_dir/fonts" "$dir/"
    fi
    if [ $# -ge 3 ]; then
        cp "$3" "$dir/sauv/ABCDE.SAV"
    fi
    cp "$script" "$dir/script.txt"
    local status=0
    if [ "$system" = windows ]; then
        (cd "$dir" && timeout 300 wine gorvendal-replay.exe script.txt >out.txt 2>err.txt) ||
            status=$?
        rm "$dir/gorvendal-replay.exe"
    else
        (cd "$dir" && timeout 300 "$linux_dir/gorvendal-replay" script.txt >out.txt 2>err.txt) ||
            status=$?
    fi
    echo "$status" >"$dir/status"
    rm -rf "$dir/bitmaps" "$dir/waves" "$dir/fonts" "$dir/script.txt"
}

# The Linux text file as Windows writes it: every LF made CR LF, nothing else changed.
as_windows_text() {
    sed 's/$/\r/' "$1"
}

compare() {
    local w=$work/$name/windows l=$work/$name/linux
    cmp -s "$w/status" "$l/status" ||
        fail "exit status $(cat "$w/status") on Windows, $(cat "$l/status") on Linux"
    local stream
    for stream in out err; do
        cmp -s "$w/$stream.txt" <(as_windows_text "$l/$stream.txt") ||
            fail "standard $stream differs: $(diff "$w/$stream.txt" <(as_windows_text "$l/$stream.txt") | cat -A | head -5)"
    done
    local files
    files=$(cd "$l" && find . -type f ! -name 'out.txt' ! -name 'err.txt' ! -name status | sort)
    [ "$files" = "$(cd "$w" && find . -type f ! -name 'out.txt' ! -name 'err.txt' ! -name status | sort)" ] ||
        fail "not the same files: $(diff <(cd "$l" && find . -type f | sort) <(cd "$w" && find . -type f | sort) | head -5)"
    local file
    for file in $files; do
        case $file in
            ./sauv/*)
                # A saved game: text, every line ending in CR LF on Windows, in LF on Linux.
                grep -q $'\r' "$l/$file" && fail "$file: CR in the Linux file"
                cmp -s "$w/$file" <(as_windows_text "$l/$file") ||
                    fail "$file is not the Linux file with CR LF line ends"
                ;;
            *)
                cmp -s "$w/$file" "$l/$file" || fail "$file differs"
                ;;
        esac
    done
    local count
    count=$(echo "$files" | grep -c .)
    [ "$failed" -eq 0 ] && echo "ok: $name: the same output and $count files ($(echo $files | tr '\n' ' '))"
}

for script in "$source_dir"/tests/scenarios/*.txt "$source_dir"/tests/replay_scripts/*.txt; do
    name=$(basename "$script" .txt)
    run linux "$script"
    run windows "$script"
    compare
done

# The same save over an older file of the same name, which must be replaced whole.
name=save_over_older
printf 'an older save\n' >"$work/older.SAV"
run linux "$source_dir/tests/scenarios/save_load.txt" "$work/older.SAV"
run windows "$source_dir/tests/scenarios/save_load.txt" "$work/older.SAV"
compare
cmp -s "$work/save_over_older/windows/sauv/ABCDE.SAV" \
    <(as_windows_text "$work/save_load/linux/sauv/ABCDE.SAV") ||
    fail "the older save was not replaced by the new one"

exit $failed
