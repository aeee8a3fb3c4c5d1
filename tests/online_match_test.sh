#!/usr/bin/env bash
# Online matches through a real gorvendal-relay on 127.0.0.1, played by headless runners
# (gorvendal-replay --relay ...): two players and a spectator who comes in late play a scripted
# match, and every recording must hold the same lines, apart from comments, as the recording of
# a hot-seat run of the same script; a player killed in the middle of a match comes back with its
# token and reaches the same checksums; the relay's refusals end a runner with status 6, and the
# relay's end ends the match on both sides with status 4. A relay with TLS (a self-signed
# certificate made here) plays the same over wss:// and serves the page over https://.
#
# Both players run the whole script: each side's input reaches the game only in the frames it
# writes, so the two together give the game exactly the hot-seat input, and any input let through
# in the other side's frames shows as a difference.
# Usage: online_match_test.sh GAME_DIR SOURCE_DIR
set -u
game_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
replay=$game_dir/gorvendal-replay
scenarios=$source_dir/tests/scenarios

work=$(mktemp -d)
relay_pid=""
tls_pid=""
cleanup() {
    for pid in $relay_pid $tls_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
case_name=""
fail() {
    echo "FAIL [$case_name]: $*"
    failed=1
}

# A folder like the game's for one runner: the pictures and sounds, an empty sauv/.
folder() {
    mkdir -p "$1/sauv"
    ln -sfn "$game_dir/bitmaps" "$1/bitmaps"
    ln -sfn "$game_dir/waves" "$1/waves"
}

# A recording's lines without its comments.
lines_of() {
    grep -v '^#' "$1"
}

# Starts a relay on a free port of 127.0.0.1: start_relay NAME OPTIONS..., its lines in
# $work/NAME.out and NAME.err, its pid in $started_pid and its port in $started_port (empty when
# it did not start).
start_relay() {
    local name=$1
    shift
    "$game_dir/gorvendal-relay" --address 127.0.0.1 --port 0 "$@" >"$work/$name.out" \
        2>"$work/$name.err" &
    started_pid=$!
    for _ in $(seq 100); do
        grep -q '^listening ' "$work/$name.out" && break
        kill -0 "$started_pid" 2>/dev/null || break
        sleep 0.05
    done
    started_port=$(awk '/^listening /{print $2}' "$work/$name.out")
}

start_relay relay
relay_pid=$started_pid
port=$started_port
if [ -z "$port" ]; then
    echo "FAIL: the relay did not start: $(cat "$work/relay.err")"
    exit 1
fi
address=127.0.0.1:$port

# Runs one side in its folder: runner DIR SCRIPT OPTIONS..., in the background (the subshell's
# pid in $!); the runner's own pid goes to DIR/pid, its status to DIR/status.
runner() {
    local dir=$1 script=$2
    shift 2
    rm -f "$dir/status" "$dir/pid"
    (
        cd "$dir" || exit 1
        "$replay" --relay "$address" --record rec.txt "$@" "$script" >out.txt 2>err.txt &
        echo $! >pid
        wait $!
        echo $? >status
    ) 2>/dev/null &
}

# Waits until FILE holds a line starting with WORD (at most 30 s).
wait_for_line() {
    for _ in $(seq 600); do
        grep -q "^$2" "$1" 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}

# A match: host's script, guest's script, host's side, the hot-seat script (the host's when
# empty). Host, guest and a spectator who comes in after the first check, each recorded.
play_match() {
    local room=$1 host_script=$2 guest_script=$3 host_side=$4 hot_script=${5:-$2}
    local guest_side=black
    [ "$host_side" = black ] && guest_side=white
    local dir=$work/$room
    for side in hot host guest watch; do folder "$dir/$side"; done
    (cd "$dir/hot" && "$replay" --record rec.txt "$hot_script" >out.txt 2>err.txt)
    runner "$dir/host" "$host_script" --room "$room" --seat "$host_side" --create --token tok
    local host=$!
    wait_for_line "$dir/host/err.txt" room || fail "the host did not take its seat"
    runner "$dir/guest" "$guest_script" --room "$room" --seat "$guest_side" --token tok
    local guest=$!
    wait_for_line "$dir/host/rec.txt" check || fail "no check in the host's recording"
    printf 'frame\n' >"$dir/watch.txt"
    runner "$dir/watch" "$dir/watch.txt" --room "$room" --seat watch
    local watch=$!
    wait "$host" "$guest" "$watch"
    local ends=""
    for side in host guest watch; do
        local status last
        status=$(cat "$dir/$side/status")
        last=$(tail -n 1 "$dir/$side/out.txt")
        [ "$status" = 0 ] || fail "$side: status $status, '$last': $(tail -n 3 "$dir/$side/err.txt")"
        case "$last" in end\ *) ;; *) fail "$side ended with '$last'" ;; esac
        ends="$ends $last"
        if ! diff <(lines_of "$dir/hot/rec.txt") <(lines_of "$dir/$side/rec.txt") >"$dir/$side.diff"; then
            fail "$side's recording is not the hot-seat one's: $(head -n 6 "$dir/$side.diff")"
        fi
    done
    [ "$(echo "$ends" | tr ' ' '\n' | sort -u | grep -c .)" -le 2 ] ||
        fail "the runners ended at different frames:$ends"
    grep -q '^caught up: ' "$dir/watch/err.txt" || fail "the spectator did not come in late"
}

# Matches: the room, the host's script, the guest's, the host's side, the hot-seat script.
idle=$work/idle.txt
printf 'frame 400\n' >"$idle"
computer=$work/computer.txt
printf 'computer white 1\nframe\nmove 10 -203\npress\nframe 3\nrelease\nframe 400\n' >"$computer"
while IFS='|' read -r room host guest side hot; do
    case_name=$room
    play_match "$room" "$host" "$guest" "$side" "$hot"
done <<EOF
WHOLE|$scenarios/whole_game.txt|$scenarios/whole_game.txt|white|
BLACKHOST|$scenarios/whole_game.txt|$scenarios/whole_game.txt|black|
SAVELOAD|$scenarios/save_load.txt|$scenarios/save_load.txt|white|
COMPUTER|$computer|$idle|white|$computer
EOF
# A saved game made during the match is on both sides, the same bytes.
case_name=SAVELOAD
for side in guest watch; do
    cmp -s "$work/SAVELOAD/host/sauv/ABCDE.SAV" "$work/SAVELOAD/$side/sauv/ABCDE.SAV" ||
        fail "the saved game differs on the $side's side"
done

# A rejoin: the guest places a few pieces, then idles until it is killed; started again with
# its token, it runs the room's log, then a few frames of its own. Both sides' recordings, and
# so every check in them, are the same.
case_name=REJOIN
dir=$work/REJOIN
for side in host guest; do folder "$dir/$side"; done
{ head -n 60 "$scenarios/whole_game.txt"; printf 'frame 100000\n'; } >"$dir/first.txt"
printf 'frame 30\n' >"$dir/again.txt"
runner "$dir/host" "$scenarios/whole_game.txt" --room REJOIN --seat white --create --token tok
host=$!
wait_for_line "$dir/host/err.txt" room || fail "the host did not take its seat"
runner "$dir/guest" "$dir/first.txt" --room REJOIN --seat black --token tok
guest_first=$!
wait_for_line "$dir/guest/rec.txt" check || fail "no check in the guest's first recording"
sleep 0.3
kill -KILL "$(cat "$dir/guest/pid")"
wait "$guest_first"
mv "$dir/guest/rec.txt" "$dir/guest/killed.txt"
runner "$dir/guest" "$dir/again.txt" --room REJOIN --seat black --token tok
guest=$!
wait "$host" "$guest"
for side in host guest; do
    [ "$(cat "$dir/$side/status")" = 0 ] ||
        fail "$side: status $(cat "$dir/$side/status"): $(tail -n 3 "$dir/$side/err.txt")"
done
grep -q '^caught up: ' "$dir/guest/err.txt" || fail "the guest did not run the log first"
if ! diff <(lines_of "$dir/host/rec.txt") <(lines_of "$dir/guest/rec.txt") >"$dir/rejoin.diff"; then
    fail "the recordings differ after the rejoin: $(head -n 6 "$dir/rejoin.diff")"
fi
[ "$(grep -c '^check ' "$dir/host/rec.txt")" -ge 3 ] || fail "too few checks to compare"

# A desync: the guest has an options file of its own that the host, writing the first frame,
# never read. The two games differ from that frame on, and both runners say so.
case_name=DESYNC
dir=$work/DESYNC
for side in host guest; do folder "$dir/$side"; done
printf 'blink 7 end\n' >"$dir/guest/options.inf"
runner "$dir/host" "$scenarios/whole_game.txt" --room DESYNC --seat white --create
host=$!
wait_for_line "$dir/host/err.txt" room || fail "the host did not take its seat"
runner "$dir/guest" "$scenarios/whole_game.txt" --room DESYNC --seat black
wait "$host" $!
for side in host guest; do
    status=$(cat "$dir/$side/status")
    last=$(tail -n 1 "$dir/$side/out.txt")
    [ "$status" = 5 ] && [[ "$last" == desync\ * ]] ||
        fail "$side: status $status, '$last' (expected 5, desync)"
    [ -s "$dir/$side/rec.txt" ] || fail "$side: no recording kept"
done

# Refusals, in rooms whose seats have both been taken: status 6 and the relay's reason.
folder "$work/refused"
printf '0123456789abcdef0123456789abcdef\n' >"$work/refused/wrong"
printf 'frame\n' >"$work/refused/script.txt"
while IFS='|' read -r what expected options; do
    case_name="refused: $what"
    rm -f "$work/refused/tok"
    # shellcheck disable=SC2086  # the options are words
    (cd "$work/refused" && timeout 60 "$replay" --relay "$address" $options script.txt \
        >out.txt 2>err.txt)
    status=$?
    last=$(tail -n 1 "$work/refused/out.txt")
    [ "$status" = 6 ] && [ "$last" = "refused $expected" ] ||
        fail "status $status, '$last' (expected 6, 'refused $expected')"
done <<EOF
a wrong token|wrong token|--room WHOLE --seat black --token wrong
a full room|full|--room WHOLE --seat black
an unknown room|unknown room|--room NOSUCHROOM --seat black
a room that exists|room exists|--room WHOLE --seat white --create
EOF

# TLS: the relay with a certificate made here for 127.0.0.1. Files that will not do stop it at
# start with the reason; then two players and a late spectator play over wss://, trusting the
# certificate through GORVENDAL_RELAY_CA, and their recordings are the hot-seat one's; a runner
# that does not trust it, or reaches it under another name or as ws://, is refused; a plain
# connection to the port is closed and said in the log, and the relay goes on; the page comes
# over https://.
case_name=TLS
tls=$work/tls
mkdir -p "$tls/web"
printf '<!doctype html><title>Gorvendal</title>\n' >"$tls/web/index.html"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
    -keyout "$tls/key.pem" -out "$tls/cert.pem" 2>"$tls/openssl.err" &&
    openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$tls/other.pem" \
        2>>"$tls/openssl.err" ||
    fail "openssl could not make the certificate: $(tail -n 2 "$tls/openssl.err")"
while IFS='|' read -r what expected_status expected options; do
    case_name="TLS: $what"
    # shellcheck disable=SC2086  # the options are words
    start_relay bad $options
    wait "$started_pid"
    status=$?
    [ -z "$started_port" ] && [ "$status" = "$expected_status" ] &&
        grep -q -- "$expected" "$work/bad.err" ||
        fail "status $status, '$(head -n 1 "$work/bad.err")' (expected $expected_status, '$expected')"
done <<EOF
--cert without --key|2|--cert and --key go together|--cert $tls/cert.pem
a certificate that is not there|1|--cert $tls/none.pem: cannot read it|--cert $tls/none.pem --key $tls/key.pem
a file that holds no certificate|1|not a PEM certificate chain|--cert $tls/web/index.html --key $tls/key.pem
another certificate's key|1|not usable as the certificate's private key|--cert $tls/cert.pem --key $tls/other.pem
EOF

case_name=TLS
start_relay tls --cert "$tls/cert.pem" --key "$tls/key.pem" --web "$tls/web"
tls_pid=$started_pid
if [ -z "$started_port" ]; then
    fail "the relay did not start with TLS: $(cat "$work/tls.err")"
else
    tls_port=$started_port
    plain_address=$address
    export GORVENDAL_RELAY_CA=$tls/cert.pem
    address=wss://127.0.0.1:$tls_port
    play_match TLS "$scenarios/whole_game.txt" "$scenarios/whole_game.txt" white

    folder "$tls/refused"
    printf 'frame\n' >"$tls/refused/script.txt"
    while IFS='|' read -r what relay ca expected; do
        case_name="TLS: $what"
        (cd "$tls/refused" && GORVENDAL_RELAY_CA=$ca timeout 60 "$replay" --relay "$relay" \
            --room TLS --seat watch script.txt >out.txt 2>err.txt)
        status=$?
        [ "$status" = 4 ] && grep -q -- "$expected" "$tls/refused/err.txt" ||
            fail "status $status, '$(head -n 1 "$tls/refused/err.txt")' (expected 4, '$expected')"
    done <<EOF
a certificate not trusted|wss://127.0.0.1:$tls_port||certificate is not trusted (self-signed certificate)
another name|wss://localhost:$tls_port|$tls/cert.pem|certificate is not for localhost
ws:// to the TLS port|ws://127.0.0.1:$tls_port|$tls/cert.pem|a relay with TLS has a wss:// address
EOF
    unset GORVENDAL_RELAY_CA
    address=$plain_address

    case_name="TLS: plain HTTP and https://"
    curl -s -o /dev/null "http://127.0.0.1:$tls_port/index.html" &&
        fail "the TLS port answered plain HTTP"
    curl -s --cacert "$tls/cert.pem" -o "$tls/fetched.html" \
        "https://127.0.0.1:$tls_port/index.html" ||
        fail "no page over https:// (curl status $?)"
    cmp -s "$tls/web/index.html" "$tls/fetched.html" || fail "the page over https:// differs"
    [ "$(grep -c 'refused: no TLS handshake: http request' "$work/tls.err")" -ge 2 ] ||
        fail "the plain connections are not in the relay's log: $(tail -n 3 "$work/tls.err")"
    kill -0 "$tls_pid" 2>/dev/null || fail "the relay with TLS is gone"
fi

# The relay gone in the middle of a match: both players end with `lost`, their recordings kept.
case_name=LOST
dir=$work/LOST
for side in host guest; do folder "$dir/$side"; done
printf 'frame 100000\n' >"$dir/long.txt"
runner "$dir/host" "$dir/long.txt" --room LOST --seat white --create
host=$!
wait_for_line "$dir/host/err.txt" room || fail "the host did not take its seat"
runner "$dir/guest" "$dir/long.txt" --room LOST --seat black
guest=$!
wait_for_line "$dir/guest/rec.txt" check || fail "the match did not start"
kill "$relay_pid"
wait "$relay_pid" 2>/dev/null
relay_pid=""
wait "$host" "$guest"
for side in host guest; do
    status=$(cat "$dir/$side/status")
    last=$(tail -n 1 "$dir/$side/out.txt")
    [ "$status" = 4 ] && [[ "$last" == lost\ * ]] ||
        fail "$side: status $status, '$last' (expected 4, lost)"
    grep -q '^check ' "$dir/$side/rec.txt" || fail "$side: the recording was not kept"
done

exit "$failed"
