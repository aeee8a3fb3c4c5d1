#!/usr/bin/env bash
# Online matches over a poor network: two headless runners play the whole scripted game through a
# real gorvendal-relay on 127.0.0.1, each behind a fault_proxy that delivers every message late
# (a delay, a jitter, now and then a long wait). The guest's connection is also cut dead in the
# middle of the game: the runner must connect again on its own, take its seat back and play on.
# Both recordings must hold the same lines, apart from comments, as a hot-seat run of the script.
# Then a long drop on a slow connection, which leaves hundreds of frames to send again; and a
# frame changed on its way to the relay: both sides must stop with "desync".
# Usage: online_fault_test.sh GAME_DIR SOURCE_DIR FAULT_PROXY
set -u
game_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
proxy=$3
replay=$game_dir/gorvendal-replay
script=$source_dir/tests/scenarios/whole_game.txt

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# Starts PROGRAM ARGUMENTS... in the background, its output in $work/NAME.out, and waits for its
# line "listening PORT": the port goes to the variable NAME.
start_listening() {
    local name=$1
    shift
    "$@" >"$work/$name.out" 2>"$work/$name.err" &
    pids+=($!)
    for _ in $(seq 200); do
        grep -q '^listening ' "$work/$name.out" && break
        sleep 0.05
    done
    local port
    port=$(awk '/^listening /{print $2; exit}' "$work/$name.out")
    [ -n "$port" ] || {
        echo "FAIL: $name did not start: $(cat "$work/$name.err")"
        exit 1
    }
    printf -v "$name" '%s' "$port"
}

# A folder like the game's for one runner.
folder() {
    mkdir -p "$1/sauv"
    ln -sfn "$game_dir/bitmaps" "$1/bitmaps"
    ln -sfn "$game_dir/waves" "$1/waves"
}

# runner DIR PORT OPTIONS...: one side through the proxy on PORT, in the background; its status
# goes to DIR/status.
runner() {
    local dir=$1 port=$2
    shift 2
    (
        cd "$dir" || exit 1
        timeout 300 "$replay" --relay "127.0.0.1:$port" --record rec.txt "$@" "$script" \
            >out.txt 2>err.txt
        echo $? >status
    ) &
}

# match ROOM HOST_DIR HOST_PORT GUEST_DIR GUEST_PORT [GUEST_SCRIPT]: the host (white) makes the
# room and plays $script, the guest joins once it is there and plays GUEST_SCRIPT ($script by
# default); both to the end.
match() {
    local room=$1 host_dir=$work/$2 host_port=$3 guest_dir=$work/$4 guest_port=$5
    local guest_script=${6:-$script}
    folder "$host_dir"
    folder "$guest_dir"
    runner "$host_dir" "$host_port" --room "$room" --seat white --create
    local host=$!
    for _ in $(seq 200); do
        grep -q '^room ' "$host_dir/err.txt" 2>/dev/null && break
        sleep 0.05
    done
    script=$guest_script runner "$guest_dir" "$guest_port" --room "$room" --seat black
    wait "$host" $!
}

start_listening relay "$game_dir/gorvendal-relay" --address 127.0.0.1 --port 0

# The reference: the same script at one mouse.
folder "$work/hot"
(cd "$work/hot" && "$replay" --record rec.txt "$script" >out.txt 2>err.txt) ||
    fail "the hot-seat run failed: $(tail -n 3 "$work/hot/err.txt")"

# A late network both ways, and the guest cut off after its 20th frame.
start_listening host_proxy "$proxy" --to "$relay" --delay-ms 5 --jitter-ms 15 \
    --late-every 97 --late-ms 250 --seed 3
start_listening guest_proxy "$proxy" --to "$relay" --delay-ms 10 --jitter-ms 30 \
    --late-every 61 --late-ms 400 --cut-after 20 --seed 5
match FAULTS host "$host_proxy" guest "$guest_proxy"
for side in host guest; do
    status=$(cat "$work/$side/status")
    last=$(tail -n 1 "$work/$side/out.txt")
    [ "$status" = 0 ] && [[ "$last" == end\ * ]] ||
        fail "$side: status $status, '$last': $(tail -n 4 "$work/$side/err.txt")"
    cmp -s <(grep -v '^#' "$work/hot/rec.txt") <(grep -v '^#' "$work/$side/rec.txt") ||
        fail "$side: the recording differs from the hot-seat run's"
done
grep -q '^cut: ' "$work/guest_proxy.out" || fail "the guest's connection was never cut"
grep -q '^connected again: ' "$work/guest/err.txt" ||
    fail "the guest did not connect again: $(grep -i connect "$work/guest/err.txt" | head -n 3)"
[ "$(grep -c '^check ' "$work/host/rec.txt")" -ge 3 ] || fail "too few checks to compare"
[ "$failed" = 0 ] && echo "ok: a late network and a cut connection: both recordings are the" \
    "hot-seat run's ($(grep -c '^check ' "$work/host/rec.txt") checks)"

# A long drop while the host writes its own frames (the menu at start is the host's to write): a
# connection so slow that three seconds of frames are still on their way to the relay when it is
# cut, so that hundreds of frames must go again, no faster than the relay takes them.
printf 'frame 1000\n' >"$work/long.txt"
printf 'frame 10\n' >"$work/short.txt"
start_listening slow_proxy "$proxy" --to "$relay" --delay-ms 3000 --cut-after 300
script=$work/long.txt match SLOW host3 "$slow_proxy" guest3 "$relay" "$work/short.txt"
for side in host3 guest3; do
    status=$(cat "$work/$side/status")
    last=$(tail -n 1 "$work/$side/out.txt")
    [ "$status" = 0 ] && [ "$last" = "end 1000" ] ||
        fail "$side: status $status, '$last' (expected 0, end 1000): $(tail -n 3 "$work/$side/err.txt")"
done
grep -q '^sending again: frames ' "$work/host3/err.txt" ||
    fail "the host sent nothing again: $(grep -i connect "$work/host3/err.txt" | head -n 3)"
cmp -s <(grep -v '^#' "$work/host3/rec.txt") <(grep -v '^#' "$work/guest3/rec.txt") ||
    fail "after the long drop, the two recordings differ"
[ "$failed" = 0 ] && echo "ok: a long drop: $(grep '^sending again: ' "$work/host3/err.txt" | head -n 1)," \
    "both sides end at frame 1000 with the same recording"

# A frame changed on its way: the host's first frame gains a move the host never made.
start_listening corrupt_proxy "$proxy" --to "$relay" --corrupt-frame 1
match CORRUPT host2 "$corrupt_proxy" guest2 "$relay"
grep -q '^corrupt: ' "$work/corrupt_proxy.out" || fail "no frame was changed"
for side in host2 guest2; do
    status=$(cat "$work/$side/status")
    last=$(tail -n 1 "$work/$side/out.txt")
    [ "$status" = 5 ] && [[ "$last" == desync\ * ]] ||
        fail "$side: status $status, '$last' (expected 5, desync)"
done
[ "$failed" = 0 ] && echo "ok: a frame changed on its way stops both sides with desync"
exit "$failed"
