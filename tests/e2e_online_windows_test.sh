#!/usr/bin/env bash
# Two real windows in an online match, each on an X server of its own with a mouse of its own
# (xdotool driving each): the host's window (`gorvendal --host --relay ADDRESS`, white) makes a
# room on a gorvendal-relay at 127.0.0.1, and its title says that it waits for the other player;
# the guest's window (`gorvendal --join ADDRESS/CODE`, black: tests/e2e/online_guest.sh) joins.
# The guest's connection is cut dead in the middle (a proxy): its window connects again on its
# own and plays on. White starts a game from the menu; each side places three pieces when its
# own title says that it is its turn; white quits through the menu, which ends both games with
# exit code 0. The two windows' recordings hold the same lines.
# Usage: e2e_online_windows_test.sh GAME_DIR SOURCE_DIR
source "$(dirname "$0")/e2e/lib.sh"

if [ "$E2E_WINE" = 1 ]; then
    echo "skipped: online play is not part of the Windows build"
    exit 0
fi

e2e_start_x
E2E_FOLDER=$(e2e_prepare_folder)
e2e_start_relay
address=$E2E_RELAY_ADDRESS

# The host's game runs no frame before the guest is there: its window stays black meanwhile.
e2e_launch "$E2E_FOLDER" ./gorvendal --host --relay "$address"
room_said() {
    grep -q '^Room .*, you play white\.$' "$E2E_WORK/game.out"
}
e2e_wait_until 15 room_said || e2e_fail "the host does not say its room: $(cat "$E2E_WORK/game.out")"
code=$(sed -n 's/^Room \([A-Za-z0-9]*\) on .*, you play white\.$/\1/p' "$E2E_WORK/game.out")
e2e_wait_until 15 e2e_find_window || e2e_fail "the host's window is not to be found"
title_is() {
    [ "$(e2e_window_title)" = "$1" ]
}
e2e_wait_until 10 title_is \
    "Gorvendal – en ligne, salle $code : en attente de l'autre joueur (gorvendal --join $address/$code)" ||
    e2e_fail "the host's title is \"$(e2e_window_title)\""
e2e_pass "the host's window made room $code; its title says it waits for the other player"

# The guest's connection goes through a proxy that cuts it dead after the guest's 25th frame: its
# window must connect again on its own, take its seat back and play on.
"$E2E_GAME_DIR/../tests/gorvendal_fault_proxy" --to "${address#*:}" --cut-after 25 \
    >"$E2E_WORK/proxy.out" 2>&1 &
E2E_HELPER_PIDS+=($!)
e2e_wait_until 10 grep -qs '^listening ' "$E2E_WORK/proxy.out" ||
    e2e_fail "the proxy did not start: $(cat "$E2E_WORK/proxy.out")"
guest_address=127.0.0.1:$(awk '/^listening /{print $2}' "$E2E_WORK/proxy.out")
bash "$E2E_SOURCE_DIR/tests/e2e/online_guest.sh" "$E2E_GAME_DIR" "$E2E_SOURCE_DIR" \
    "$guest_address/$code" 3 "$E2E_WORK/guest.txt" >"$E2E_WORK/guest.log" 2>&1 &
guest_pid=$!
E2E_HELPER_PIDS+=("$guest_pid")

# White's turn: the menu at start (the host drives it), then each of white's placements.
white_turn() {
    e2e_wait_until 60 title_is "Gorvendal – en ligne, salle $code : connecté, à vous" ||
        e2e_fail "$1: the host's title is \"$(e2e_window_title)\"; the guest: \
$(tail -n 3 "$E2E_WORK/guest.log")"
}
white_turn "the menu"
e2e_pass "the guest joined: the host's title says connected, its turn"
# "Nouvelle partie": the press, still held when the menu has gone, puts white's first piece on
# (10,2); black then places on (11,2).
e2e_move 10 -203 # (390,290) to "Nouvelle partie" (400,87)
e2e_click
white_turn "white's second piece" # the cursor at (440,87)
e2e_move -340 213                 # to (2,7): (100,300)
e2e_click
white_turn "white's third piece" # black has placed on (3,7), the cursor at (140,300)
e2e_move -40 40                  # to (2,8)
e2e_click
white_turn "the menu, after black's third piece" # black on (3,8), the cursor at (140,340)
e2e_pass "each window took its turn when its title said so"
e2e_key Escape
e2e_move 260 122 # to "Quitter" (400,462)
e2e_click
e2e_expect_exit 60 "white quit through the menu"

guest_status=0
wait "$guest_pid" || guest_status=$?
grep '^ok: ' "$E2E_WORK/guest.log" | sed 's/^/  guest: /'
[ "$guest_status" -eq 0 ] ||
    e2e_fail "the guest's window: $(grep -m1 '^FAIL' "$E2E_WORK/guest.log")
$(tail -n 8 "$E2E_WORK/guest.log")"
grep -q '^cut: ' "$E2E_WORK/proxy.out" || e2e_fail "the guest's connection was never cut"
grep -q 'connected again' "$E2E_WORK/guest.err" ||
    e2e_fail "the guest's window did not connect again: $(tail -n 5 "$E2E_WORK/guest.err")"
e2e_pass "the guest's connection was cut; its window $(grep -m1 'connected again' "$E2E_WORK/guest.err" | sed 's/^gorvendal: //')"
host_recording=$(ls "$E2E_FOLDER"/replays/*.txt)
if ! diff <(grep -v '^#' "$host_recording") <(grep -v '^#' "$E2E_WORK/guest.txt") \
    >"$E2E_WORK/recordings.diff"; then
    e2e_fail "the two windows' recordings differ: $(head -n 8 "$E2E_WORK/recordings.diff")"
fi
e2e_pass "both windows' recordings hold the same $(grep -c '^check' "$host_recording") checks and lines"
e2e_done
