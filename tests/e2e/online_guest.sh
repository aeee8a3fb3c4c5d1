#!/usr/bin/env bash
# The guest's window in e2e_online_windows_test.sh, on an X server of its own and with a mouse of
# its own: joins room ADDRESS/CODE as black and, each time its title says it is its turn, moves
# right one square from where white left the cursor and clicks (black's piece beside white's).
# It places COUNT pieces, waits for the game to end (white quits) and copies its recording to
# RECORDING (its standard error beside it, .err for .txt).
# Usage: online_guest.sh GAME_DIR SOURCE_DIR ADDRESS/CODE COUNT RECORDING
source "$(dirname "$0")/lib.sh"
room_address=$3
count=$4
recording=$5
code=${room_address##*/}

e2e_start_x
E2E_FOLDER=$(e2e_prepare_folder)
e2e_start_command "$E2E_FOLDER" ./gorvendal --join "$room_address"
grep -q "^Room $code on .*, you play black" "$E2E_WORK/game.out" ||
    e2e_fail "the guest does not say its room and seat: $(cat "$E2E_WORK/game.out")"
e2e_pass "the guest's window joined room $code as black"

title_is() {
    [ "$(e2e_window_title)" = "$1" ]
}
for piece in $(seq "$count"); do
    e2e_wait_until 60 title_is "Gorvendal – en ligne, salle $code : connecté, à vous" ||
        e2e_fail "black's piece $piece: the guest's title is \"$(e2e_window_title)\""
    e2e_move 40 0
    e2e_click
    e2e_pass "the guest's title said its turn; black's piece $piece placed"
done
e2e_expect_exit 60 "white quit through the menu, which ends the guest's game too"
cp "$E2E_FOLDER"/replays/*.txt "$recording" 2>/dev/null || e2e_fail "the guest kept no recording"
cp "$E2E_WORK/game.err" "${recording%.txt}.err"
e2e_done
