#!/usr/bin/env bash
# The real game played with the mouse on an X server of its own: the main menu shows, the button
# under the cursor lights up, Mesa's software OpenGL draws without threads of its own, "Nouvelle
# partie" starts the placement, clicks put the twenty pieces where the cursor is, exactly as the
# headless runner places them for the same input; the game is silent until a piece is selected,
# which plays the click sound; Escape opens the menu with its seventh button; "Quitter" ends the
# game with exit code 0.
# Usage: e2e_play_test.sh GAME_DIR SOURCE_DIR
source "$(dirname "$0")/e2e/lib.sh"

e2e_start_x
e2e_start_game

# The main menu, then the button under the cursor lit: "Nouvelle partie", the first one.
e2e_reference start ""
e2e_same_picture "the main menu at start" "$E2E_WORK/start.png" "$E2E_WORK/start.bmp"
e2e_play_go_to 400 87
e2e_reference hover "$E2E_SCRIPT"
e2e_same_picture "the cursor on \"Nouvelle partie\"" "$E2E_WORK/hover.png" "$E2E_WORK/hover.bmp"
differing=$(e2e_differing "$E2E_WORK/start.png" "$E2E_WORK/hover.png" 150x75+325+50)
# The cursor alone covers at most 20 x 20 pixels; the lit plate changes far more.
[ "${differing:-0}" -gt 2000 ] || e2e_fail "the button under the cursor did not light up"
e2e_pass "the button under the cursor lights up ($differing pixels changed)"

# Mesa's software OpenGL (llvmpipe, this X server's) draws without rendering threads: with them
# it frees a fence that its thread is still unlocking, which corrupts the heap now and then.
if [ "$E2E_WINE" != 1 ]; then
    threads=$(cat /proc/"$E2E_GAME_PID"/task/*/comm 2>/dev/null | tr '\n' ' ')
    [ -n "$threads" ] || e2e_fail "the game's threads cannot be read"
    [[ " $threads" != *" llvmpipe-"* ]] || e2e_fail "Mesa draws in threads of its own: $threads"
    e2e_pass "no rendering thread of Mesa's beside the game's ($threads)"
fi

# A click on it. The button is still held when the menu has gone, so the placement takes the
# press in the next frame: white's first piece goes on square (10, 2).
e2e_play_click
e2e_reference new-game "$E2E_SCRIPT"
e2e_same_picture "new game: the menu gone, white's first piece under the cursor" \
    "$E2E_WORK/new-game.png" "$E2E_WORK/new-game.bmp"

# The other nineteen pieces.
e2e_play_place_nineteen
e2e_reference placed "$E2E_SCRIPT"
e2e_same_picture "twenty pieces placed where the cursor was" \
    "$E2E_WORK/placed.png" "$E2E_WORK/placed.bmp"

# The sounds are read from the disk driver's file; under another driver (GORVENDAL_E2E_AUDIO)
# only the picture is checked.
if [ "$E2E_AUDIO_DRIVER" = disk ]; then
    # Nothing so far made a sound: the sound device has played silence only.
    [ -s "$E2E_AUDIO" ] || e2e_fail "the sound device wrote nothing to $E2E_AUDIO"
    silentBytes=$(stat -c %s "$E2E_AUDIO")
    loud=$(head -c "$silentBytes" "$E2E_AUDIO" | tr -d '\0' | wc -c)
    [ "$loud" -eq 0 ] || e2e_fail "the game made a sound before any piece was selected"
    e2e_pass "silence through the menu and the placement ($silentBytes bytes of sound output)"
fi

# White selects its piece on square (2, 10): the click sound.
e2e_play_go_to_square 2 10
e2e_play_click
if [ "$E2E_AUDIO_DRIVER" = disk ]; then
    sounded() {
        [ "$(tail -c "+$((silentBytes + 1))" "$E2E_AUDIO" | tr -d '\0' | wc -c)" -gt 0 ]
    }
    e2e_wait_until 10 sounded || e2e_fail "selecting a piece played no sound"
    e2e_pass "selecting a piece played the click sound"
fi

# Escape opens the main menu, now with the seventh button ("Reprendre") below "Quitter".
e2e_play_escape
e2e_reference menu "$E2E_SCRIPT"
# The selected piece blinks, so only the menu's column is compared.
e2e_same_picture "Escape: the menu over the game" "$E2E_WORK/menu.png" "$E2E_WORK/menu.bmp" \
    150x525+325+50
e2e_expect_button "seventh button during the game" "$E2E_WORK/menu.png" 150x75+325+500 \
    "$E2E_WORK/placed.png"
e2e_pass "the seventh button is shown during a game"

# "Quitter", the sixth button, ends the game at once.
e2e_play_go_to 400 462
e2e_click
e2e_expect_exit 10 "Quitter"

e2e_done
