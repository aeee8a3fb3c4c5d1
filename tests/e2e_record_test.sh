#!/usr/bin/env bash
# The real game, played with the mouse and the keyboard on an X server of its own, records the run
# into replays/; the headless runner then plays that recording: the same exit, as many frames as
# the real game ran, every check passing, the saved game byte for byte the same, and the last
# picture the same as the real window showed. The run: "Nouvelle partie", the twenty pieces
# placed, a capture and three steps, Escape, a save under the name ABCDE, a load of it, and
# "Quitter". Then the recording is watched in a window, and Escape ends the watching.
# Usage: e2e_record_test.sh GAME_DIR SOURCE_DIR
source "$(dirname "$0")/e2e/lib.sh"

if [ "$E2E_WINE" = 1 ]; then
    echo "skipped: the recorder's end-to-end test runs the Linux build"
    exit 0
fi

e2e_start_x
e2e_start_game

# A click on the centre of square (column, row), or as near it as the cursor goes.
click_square() {
    e2e_go_to_square "$1" "$2"
    e2e_click
}
click_at() {
    e2e_go_to "$1" "$2"
    e2e_click
}

# "Nouvelle partie". The button is still held when the menu has gone: white's first piece goes
# on square (10, 2), under the cursor.
click_at 400 87
# The other nineteen, black first: black on (6, 5) beside white's (5, 5), the rest apart.
for square in "6 5" "5 5" "19 0" "0 14" "3 12" "2 10" "5 12" "4 10" "7 12" "6 10" "9 12" "8 10" \
    "11 12" "10 10" "13 12" "12 10" "15 12" "14 10" "17 12"; do
    click_square $square
done
# White's piece on (5, 5) jumps black's on (6, 5) to (7, 5), then steps to (8, 6); black steps
# from (19, 0) to (19, 1).
click_square 5 5
click_square 7 5
click_square 8 6
click_square 19 0
click_square 19 1
e2e_pass "placement, a capture and steps played"

# Escape: the menu. "Sauvegarder", the name ABCDE letter by letter (a letter, then OK), then a
# letter: the game is saved and the menu comes back.
e2e_key Escape
click_at 400 237
for letter in 0 1 2 3 4; do
    click_at $((360 + 20 * letter)) 410
    click_at 400 450
done
click_at 360 410
# "Charger": the name is kept, so the file is read at once; a letter closes the screen.
click_at 400 312
click_at 390 410
# The cursor on "Quitter": the picture to compare, then the click that ends the game.
e2e_go_to 400 462
sleep 0.5
e2e_shot "$E2E_WORK/end.png"
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1
e2e_expect_exit 10 "Quitter"

# The recording: one file in replays/, named by the run's start.
recordings=("$E2E_FOLDER"/replays/*.txt)
[ "${#recordings[@]}" -eq 1 ] && [ -s "${recordings[0]}" ] ||
    e2e_fail "no recording in $E2E_FOLDER/replays"
recording=${recordings[0]}
[[ "$(basename "$recording")" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\.txt$ ]] ||
    e2e_fail "the recording's name $(basename "$recording") is not its start's date and time"
head -n 1 "$recording" | grep -q '^# Gorvendal ' || e2e_fail "the recording has no header"
[ -s "$E2E_FOLDER/sauv/ABCDE.SAV" ] || e2e_fail "the game saved nothing under ABCDE"
grep -q '^put sauv/ABCDE.SAV ' "$recording" || e2e_fail "the loaded game is not in the recording"
checks=$(grep -c '^check ' "$recording")
[ "$checks" -ge 2 ] || e2e_fail "only $checks checks in the recording"
realFrames=$(sed -n 's/^# the run ended after frame \([0-9]*\) with exit code 0$/\1/p' "$recording")
[ -n "$realFrames" ] || e2e_fail "the recording does not say how the run ended"
e2e_pass "recorded: $(basename "$recording"), $(wc -c <"$recording") bytes, $realFrames frames, \
$checks checks"

# The replay, headless, in a folder of its own: the same end, the same last picture, and the same
# saved game.
e2e_replay_recording "$recording" "$realFrames"
cmp -s "$E2E_FOLDER/sauv/ABCDE.SAV" "$E2E_REPLAY_FOLDER/sauv/ABCDE.SAV" ||
    e2e_fail "the replay's saved game differs from the game's"
e2e_pass "the replay saved the same ABCDE.SAV, byte for byte"

# Watching the recording in a window; Escape ends it.
e2e_start_command "$E2E_REPLAY_FOLDER" "$E2E_GAME_DIR/gorvendal-replay" --watch "$recording"
sleep 1
xdpyinfo >/dev/null 2>&1 || e2e_fail "the X server went away ($(tail -n 3 "$E2E_WORK/xvfb.log"))"
e2e_key Escape
e2e_expect_exit 10 "Escape while watching"

e2e_done
