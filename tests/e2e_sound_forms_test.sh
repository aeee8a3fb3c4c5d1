#!/usr/bin/env bash
# A player's own sounds in the real game, heard through SDL's disk audio driver: a tone of 440 Hz
# lasting half a second, written in the form of the game's own sounds (16-bit PCM) and as a 24-bit,
# a float and an extensible 16-bit wave file at other rates, takes the place of the click and the
# move sounds. After the placement, selecting a piece plays the click, stepping it plays the move;
# each is heard at the pitch and for the length of the game's own form, within a percent. A file
# of six channels ends the game at start-up, named with why on standard error.
# Usage: e2e_sound_forms_test.sh GAME_DIR SOURCE_DIR
source "$(dirname "$0")/e2e/lib.sh"

WAVECHECK="$E2E_GAME_DIR/../e2e/gorvendal-wavecheck"
[ -x "$WAVECHECK" ] || e2e_fail "$WAVECHECK is not built"

e2e_start_x

# A click held long enough to span a frame even on a loaded machine (a press and a release between
# the same two frames cancel out).
click() {
    xdotool mousedown 1
    sleep 0.5
    xdotool mouseup 1
    sleep 0.2
}
# fail_with_shot MESSAGE: fails, keeping the screen as it was in fail.png.
fail_with_shot() {
    e2e_shot "$E2E_WORK/fail.png" || true
    e2e_fail "$1 (the screen is in $E2E_WORK/fail.png)"
}
# piece_at COLUMN ROW: the screen shows a piece on that square (the wooden board is much redder
# than blue; the white and the black pieces are not), looking left of the centre, clear of the
# cursor.
piece_at() {
    e2e_shot "$E2E_WORK/check.png"
    local r g b
    read -r r g b < <(convert "$E2E_WORK/check.png" -crop "1x1+$((40 * $1 + 8))+$((40 * $2 + 20))" \
        -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
    [ $((r - b)) -lt 60 ]
}
# click_until WHAT COMMAND...: clicks where the cursor is until COMMAND succeeds. On a loaded
# machine a click can go unseen; one that was only slow is waited for before clicking again.
click_until() {
    local what=$1
    shift
    local attempt
    for attempt in 1 2 3; do
        click
        if e2e_wait_until 8 "$@"; then
            return 0
        fi
    done
    fail_with_shot "$what"
}

# The game's folder with CLICK as its click sound and MOVE as its move sound (forms of wavecheck).
prepare_folder() {
    local folder="$E2E_WORK/game-$1-$2"
    mkdir -p "$folder/sauv" "$folder/waves"
    ln -s "$E2E_GAME_DIR/gorvendal" "$E2E_GAME_DIR/bitmaps" "$folder/"
    cp "$E2E_GAME_DIR"/waves/*.wav "$folder/waves/"
    "$WAVECHECK" write "$1" "$folder/waves/clic.wav" || e2e_fail "cannot write a $1 wave"
    "$WAVECHECK" write "$2" "$folder/waves/depl.wav" || e2e_fail "cannot write a $2 wave"
    echo "$folder"
}

# The sounds heard since byte $silentBytes of the sound output, one "SECONDS HERTZ" line each.
heard() {
    "$WAVECHECK" measure "$E2E_AUDIO" "$silentBytes"
}
heard_one() {
    [ "$(heard | wc -l)" -ge 1 ]
}
heard_two() {
    [ "$(heard | wc -l)" -ge 2 ]
}

# play CLICK MOVE: a game whose click and move sounds are those forms; sets clickSound and
# moveSound to what was heard of them.
play() {
    E2E_FOLDER=$(prepare_folder "$1" "$2")
    e2e_start_command "$E2E_FOLDER" ./gorvendal
    # The game puts the cursor at (390, 290) as it starts.
    E2E_CURSOR_X=390
    E2E_CURSOR_Y=290
    # "Nouvelle partie"; the button is still held when the menu has gone, so white's first piece
    # goes on square (10, 2). Then the other nineteen, black on row 4, white on row 10.
    e2e_go_to 400 87
    click_until "no piece on (10, 2) after the new game" piece_at 10 2
    local columns=(0 1 2 3 4 5 13 14 15 16)
    local i
    for i in 0 1 2 3 4 5 6 7 8 9; do
        e2e_go_to_square "${columns[$i]}" 4
        click_until "no piece on (${columns[$i]}, 4)" piece_at "${columns[$i]}" 4
        if [ "$i" -lt 9 ]; then
            e2e_go_to_square "${columns[$i]}" 10
            click_until "no piece on (${columns[$i]}, 10)" piece_at "${columns[$i]}" 10
        fi
    done
    silentBytes=$(stat -c %s "$E2E_AUDIO")
    [ "$(head -c "$silentBytes" "$E2E_AUDIO" | tr -d '\0' | wc -c)" -eq 0 ] ||
        e2e_fail "$1/$2: a sound before any piece was selected"
    # White selects its piece on (2, 10): the click. Once it is over, the piece steps to (2, 9):
    # the move.
    e2e_go_to_square 2 10
    click_until "$1/$2: selecting a piece played no sound" heard_one
    e2e_go_to_square 2 9
    click_until "$1/$2: the piece did not step to (2, 9)" piece_at 2 9
    e2e_wait_until 20 heard_two ||
        fail_with_shot "$1/$2: two sounds were not heard ($(heard | wc -l))"
    clickSound=$(heard | sed -n 1p)
    moveSound=$(heard | sed -n 2p)
    e2e_pass "$1 heard as the click: $clickSound (seconds, hertz)"
    e2e_pass "$2 heard as the move: $moveSound (seconds, hertz)"
    kill "$E2E_GAME_PID"
    wait "$E2E_GAME_PID" 2>/dev/null || true
    E2E_GAME_PID=""
}

# close WHAT HEARD REFERENCE: HEARD is within a percent of REFERENCE in length and pitch.
close() {
    awk -v what="$1" -v heard="$2" -v reference="$3" 'BEGIN {
        split(heard, h, " "); split(reference, r, " ");
        if (h[1] < r[1] * 0.99 || h[1] > r[1] * 1.01 || h[2] < r[2] * 0.99 || h[2] > r[2] * 1.01) {
            printf "%s: %s s at %s Hz, the game'\''s own form %s s at %s Hz\n", what, h[1], h[2], r[1], r[2];
            exit 1
        }
    }' || e2e_fail "$1 is not heard as the game's own form is"
    e2e_pass "$1: the length and pitch of the game's own form"
}

play reference pcm24
reference=$clickSound
close "the reference tone, against its making (0.5 s at 440 Hz)" "$reference" "0.5 440"
close "24-bit stereo 48,000 Hz" "$moveSound" "$reference"
play float extensible16
close "32-bit float mono 32,000 Hz" "$clickSound" "$reference"
close "extensible 16-bit stereo 11,025 Hz" "$moveSound" "$reference"

# A wave file the game cannot play (six channels) in place of the victory sound: the game ends at
# start-up with exit code 0 and no window, after one line on its debugger output (standard error).
folder=$(prepare_folder reference reference)
"$WAVECHECK" write surround "$folder/waves/win.wav" || e2e_fail "cannot write a surround wave"
code=0
(cd "$folder" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_WORK/unused.raw" \
    timeout 20 ./gorvendal >"$E2E_WORK/surround.out" 2>"$E2E_WORK/surround.err") || code=$?
[ "$code" -eq 0 ] || e2e_fail "six channels: the game ended with exit code $code"
expected='Impossible de charger le son waves\win.wav : 6 canaux, deux au plus.'
grep -qxF "$expected" "$E2E_WORK/surround.err" ||
    e2e_fail "six channels: no line \"$expected\" on standard error ($(cat "$E2E_WORK/surround.err"))"
! e2e_find_window || e2e_fail "six channels: a window is left"
e2e_pass "six channels: the game ended at start-up with exit code 0, saying: $expected"

e2e_done
