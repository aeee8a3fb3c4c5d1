#!/usr/bin/env bash
# Online play between the two systems: the Linux gorvendal-relay on 127.0.0.1, the Windows runner
# (gorvendal-replay.exe under wine) on one seat and the Linux runner on the other, each side
# playing the whole scripted match, with the Windows runner as the host in one room and as the
# guest in the other. Both recordings must hold the same lines, apart from comments, Windows
# ending each with CR LF; both runners end the match at the same frame.
# Usage: online_test.sh WINDOWS_GAME_DIR LINUX_GAME_DIR SOURCE_DIR
source "$(dirname "$0")/prelude.sh"
script=$source_dir/tests/scenarios/whole_game.txt

relay_pid=""
stop_relay() {
    if [ -n "$relay_pid" ]; then
        kill "$relay_pid" 2>/dev/null
        wait "$relay_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap stop_relay EXIT

"$linux_dir/gorvendal-relay" --address 127.0.0.1 --port 0 >"$work/relay.out" 2>"$work/relay.err" &
relay_pid=$!
for _ in $(seq 100); do
    grep -q '^listening ' "$work/relay.out" && break
    sleep 0.05
done
port=$(awk '/^listening /{print $2}' "$work/relay.out")
if [ -z "$port" ]; then
    echo "FAIL: the relay did not start: $(cat "$work/relay.err")"
    exit 1
fi

# side SYSTEM DIR OPTIONS...: one runner in DIR, in the background (its status into DIR/status),
# with that build's pictures, sounds and font beside it.
side() {
    local system=$1 dir=$2
    shift 2
    mkdir -p "$dir/sauv"
    cp "$script" "$dir/script.txt"
    if [ "$system" = windows ]; then
        cp -r "$windows_dir/bitmaps" "$windows_dir/waves" "$windows_dir/fonts" \
            "$windows_dir/gorvendal-replay.exe" "$dir/"
        (
            cd "$dir" || exit 1
            timeout 300 wine gorvendal-replay.exe --relay "127.0.0.1:$port" --record rec.txt \
                "$@" script.txt >out.txt 2>err.txt
            echo $? >status
        ) &
    else
        cp -r "$linux_dir/bitmaps" "$linux_dir/waves" "$linux_dir/fonts" "$dir/"
        (
            cd "$dir" || exit 1
            timeout 300 "$linux_dir/gorvendal-replay" --relay "127.0.0.1:$port" \
                --record rec.txt "$@" script.txt >out.txt 2>err.txt
            echo $? >status
        ) &
    fi
}

# Waits until FILE holds a line starting with WORD (at most 60 s: wine starts slowly).
wait_for_line() {
    for _ in $(seq 1200); do
        grep -q "^$2" "$1" 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}

# A recording's lines without its comments nor CR.
lines_of() {
    tr -d '\r' <"$1" | grep -v '^#'
}

# Rooms: the room, the host's system, the guest's; the host plays white.
while read -r room host guest; do
    name=$room
    dir=$work/$room
    side "$host" "$dir/host" --room "$room" --seat white --create --token tok
    host_job=$!
    wait_for_line "$dir/host/err.txt" room ||
        fail "the host did not take its seat: $(cat "$dir/host/err.txt")"
    side "$guest" "$dir/guest" --room "$room" --seat black --token tok
    guest_job=$!
    wait "$host_job" "$guest_job"
    for seat in host guest; do
        status=$(cat "$dir/$seat/status" 2>/dev/null)
        last=$(tr -d '\r' <"$dir/$seat/out.txt" | tail -n 1)
        [ "$status" = 0 ] ||
            fail "$seat: status $status, '$last': $(tail -n 3 "$dir/$seat/err.txt")"
        case "$last" in end\ *) ;; *) fail "$seat ended with '$last'" ;; esac
    done
    [ "$(tr -d '\r' <"$dir/host/out.txt" | tail -n 1)" = \
        "$(tr -d '\r' <"$dir/guest/out.txt" | tail -n 1)" ] ||
        fail "the two sides ended at different frames"
    windows_rec=$dir/host/rec.txt
    [ "$guest" = windows ] && windows_rec=$dir/guest/rec.txt
    # Text written on Windows: every line ends in CR LF.
    [ -s "$windows_rec" ] && ! grep -qv $'\r$' "$windows_rec" ||
        fail "the Windows recording has lines without CR LF, or is empty"
    diff <(lines_of "$dir/host/rec.txt") <(lines_of "$dir/guest/rec.txt") >"$dir/diff" ||
        fail "the recordings differ: $(head -n 6 "$dir/diff")"
    checks=$(lines_of "$dir/host/rec.txt" | grep -c '^check')
    [ "$checks" -gt 0 ] || fail "no check in the recordings"
    lines=$(lines_of "$dir/host/rec.txt" | wc -l)
    [ "$failed" -eq 0 ] &&
        echo "ok: $room: $host hosts, $guest joins: the same $lines lines, $checks checks"
done <<EOF
WINHOST windows linux
WINGUEST linux windows
EOF

exit $failed
