#!/usr/bin/env bash
# The real game in an online match, on an X server of its own: a headless runner hosts room DESK1
# on a gorvendal-relay at 127.0.0.1 and plays white; the window joins with
# `gorvendal --join ADDRESS/DESK1` and plays black with real mouse events. Three pieces are placed
# each; the window's title says the match is connected and whose turn it is. The window is killed
# in the middle and started again with the same command: it takes its seat back with the token
# it kept, runs the frames it missed, and plays on. The match is played in online/DESK1/. White quits through the menu, which ends both
# programs; the window's recording after the restart holds the same lines as the runner's.
#
# The cursor is one for both players and moves by relative motion only, so each side moves from
# where the other left it: the squares are fixed, and so is every motion.
#
# Under wine (GORVENDAL_E2E_WINE=1) the window is the Windows build's gorvendal.exe; the relay and
# the runner are the Linux build's.
# Usage: e2e_online_test.sh GAME_DIR SOURCE_DIR
source "$(dirname "$0")/e2e/lib.sh"

# The game's --join ADDRESS/CODE, started in the game's folder.
start_join() {
    if [ "$E2E_WINE" = 1 ]; then
        e2e_start_command "$E2E_WORK" wine "$E2E_FOLDER/gorvendal.exe" --join "$1"
    else
        e2e_start_command "$E2E_FOLDER" ./gorvendal --join "$1"
    fi
}

host_pid=""
stop_helpers() {
    for pid in $host_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap 'stop_helpers; e2e_cleanup' EXIT

e2e_start_x
E2E_FOLDER=$(e2e_prepare_folder)
e2e_start_relay
address=$E2E_RELAY_ADDRESS

# White's part: the menu's "Nouvelle partie", a piece on (2,7), (2,8) and (2,9), each after
# black's, then Escape and "Quitter". Black's turns are frames the runner waits for.
click() {
    printf 'move %s %s\npress\nframe\nrelease\nframe\n' "$1" "$2"
}
black_turn() {
    printf 'frame 600\n'
}
{
    printf 'frame\n'
    click 10 -203    # (390,290) to "Nouvelle partie" (400,87)
    click -300 213   # to (2,7): (100,300)
    black_turn       # black: (3,7)
    click -40 40     # from (140,300) to (2,8)
    black_turn       # black: (3,8)
    click -40 40     # to (2,9)
    black_turn       # black: (3,9)
    printf 'escape down\nframe\nescape up\nframe\n'
    click 260 82     # from (140,380) to "Quitter" (400,462)
} >"$E2E_WORK/white.txt"
host_folder=$E2E_WORK/host
mkdir -p "$host_folder/sauv"
ln -s "$E2E_REFERENCE_DIR/bitmaps" "$E2E_REFERENCE_DIR/waves" "$host_folder/"
(cd "$host_folder" && exec "$E2E_REFERENCE_DIR/gorvendal-replay" --relay "$address" --room DESK1 \
    --seat white --create --record rec.txt "$E2E_WORK/white.txt" >out.txt 2>err.txt) &
host_pid=$!
host_seated() {
    grep -q '^room ' "$host_folder/err.txt"
}
e2e_wait_until 10 host_seated || e2e_fail "the runner did not make the room: \
$(cat "$host_folder/err.txt")"

start_join "$address/DESK1"
grep -q "^Room DESK1 on $address, you play black" "$E2E_WORK/game.out" ||
    e2e_fail "the game does not say its room and seat: $(cat "$E2E_WORK/game.out")"
e2e_pass "the window joined room DESK1 as black"

title_is() {
    [ "$(e2e_window_title)" = "$1" ]
}
# Black's turn: the title says so once white's piece is down.
wait_for_black() {
    e2e_wait_until 30 title_is "Gorvendal – en ligne, salle DESK1 : connecté, à vous" ||
        e2e_fail "$1: the title is \"$(e2e_window_title)\""
}
black_places() {
    wait_for_black "black's piece on (3,$1)"
    e2e_move 40 0
    e2e_click
}
black_places 7
e2e_pass "the title said black's turn; black's first piece placed"
black_places 8

# White places on (2,9); black's turn comes, and the window is killed and started again.
wait_for_black "before the kill"
kill -9 "$E2E_GAME_PID"
wait "$E2E_GAME_PID" 2>/dev/null || true
E2E_GAME_PID=""
printf '%s\n' "$E2E_FOLDER"/replays/*.txt >"$E2E_WORK/first-recordings"
[ -s "$E2E_FOLDER/replays/online-DESK1.token" ] || e2e_fail "no token kept for room DESK1"
[ -d "$E2E_FOLDER/online/DESK1/sauv" ] || e2e_fail "the match has no folder of its own"
start_join "$address/DESK1"
grep -q '^caught up: ' "$E2E_WORK/game.err" || e2e_fail "the game did not catch up: \
$(cat "$E2E_WORK/game.err")"
e2e_pass "the window came back to its seat: $(grep '^caught up: ' "$E2E_WORK/game.err")"
black_places 9

e2e_expect_exit 60 "white quit through the menu"
host_ended() {
    ! kill -0 "$host_pid" 2>/dev/null
}
e2e_wait_until 30 host_ended || e2e_fail "the runner did not end"
host_status=0
wait "$host_pid" || host_status=$?
host_pid=""
[ "$host_status" -eq 0 ] || e2e_fail "the runner ended with status $host_status: \
$(tail -n 3 "$host_folder/out.txt" "$host_folder/err.txt")"
recording=""
for file in "$E2E_FOLDER"/replays/*.txt; do
    grep -qxF "$file" "$E2E_WORK/first-recordings" || recording=$file
done
[ -n "$recording" ] || e2e_fail "no recording after the restart"
if ! diff <(grep -v '^#' "$host_folder/rec.txt") <(grep -v '^#' "$recording") \
    >"$E2E_WORK/recordings.diff"; then
    e2e_fail "the window's recording differs from the runner's: $(head -n 8 "$E2E_WORK/recordings.diff")"
fi
e2e_pass "both recordings hold the same $(grep -c '^check' "$recording") checks and lines"
e2e_done
