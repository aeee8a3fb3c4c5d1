#!/usr/bin/env bash
# The real game against the computer, on an X server of its own: `gorvendal --computer black`.
# White's ten pieces are placed with real mouse events while the computer places black's; two
# turns each are played; Escape in the middle of the computer's turn opens the menu and the
# computer stops; "Reprendre" and it goes on; Backspace then takes back white's move and the
# computer's reply, and Ctrl+Z the next ones; "Quitter" ends the game with exit code 0. The run's
# recording, cut back at each take-back, then replays headless, without the computer, to the
# window's last picture.
#
# The computer moves the game's cursor, which the player's mouse only moves by relative motion:
# where the cursor is, and whose turn it is, are read by replaying the recording written so far
# (the game writes it as it goes) and dumping the state.
# Usage: e2e_computer_test.sh GAME_DIR SOURCE_DIR
source "$(dirname "$0")/e2e/lib.sh"

if [ "$E2E_WINE" = 1 ]; then
    echo "skipped: the computer's end-to-end test reads the recording of the Linux build"
    exit 0
fi

e2e_start_x
E2E_FOLDER=$(e2e_prepare_folder)
e2e_start_command "$E2E_FOLDER" ./gorvendal --computer black

recording=""
find_recording() {
    local found=("$E2E_FOLDER"/replays/*.txt)
    [ -s "${found[0]}" ] && recording=${found[0]}
}
e2e_wait_until 10 find_recording || e2e_fail "the game writes no recording in replays/"
head -n 5 "$recording" | grep -q '^#.*computer playing black at level 2' ||
    e2e_fail "the recording's header does not name the computer's side and level: \
$(head -n 3 "$recording")"
e2e_pass "the recording's header names the computer: black, level 2"

# The state after the frames recorded so far, in the shell's variables: cursorX, cursorY,
# leftButton, menuVisible, placementPhase, reinforcementPhase, playPhase, currentPlayer,
# gameOver, reserve0, reserve1, and board: one character a square (x * 15 + y), "." for empty,
# "w" and "b" for white's and black's pieces.
replays=0
read_state() {
    replays=$((replays + 1))
    local folder="$E2E_WORK/state-$replays"
    mkdir -p "$folder/sauv"
    ln -s "$E2E_GAME_DIR/bitmaps" "$E2E_GAME_DIR/waves" "$folder/"
    { cat "$recording" && printf '\ndump %s\n' "$folder/dump.json"; } >"$folder/script.txt"
    (cd "$folder" && timeout 60 "$E2E_GAME_DIR/gorvendal-replay" script.txt \
        >"$folder/out.txt" 2>"$folder/err.txt") ||
        e2e_fail "the recording so far does not replay ($folder)"
    eval "$(awk '
        /^"state":/ {
            for (i = 1; i <= NF; i++) {
                key = $i
                sub(/^\{/, "", key)
                if (key ~ /^"[a-zA-Z]+":$/) {
                    name = substr(key, 2, length(key) - 3)
                    value = $(i + 1)
                    gsub(/[\[,]/, "", value)
                    if (name == "reserve") {
                        second = $(i + 2)
                        gsub(/[\],]/, "", second)
                        print "reserve0=" value "; reserve1=" second
                    } else if (value ~ /^-?[0-9]+$/) {
                        print name "=" value
                    }
                }
            }
        }
        /"occupied":/ {
            match($0, /"owner": [0-9]+/)
            owner = substr($0, RSTART + 9, RLENGTH - 9)
            board = board ($0 ~ /"occupied": -1/ ? "." : (owner == 0 ? "w" : "b"))
        }
        END { print "board=" board }
    ' "$folder/dump.json")"
    rm -rf "$folder"
}

# True when the game waits for white, with no button held and no menu.
white_to_act() {
    read_state
    [ "$leftButton" -eq 0 ] && [ "$menuVisible" -eq 0 ] && [ "$gameOver" -eq 0 ] || return 1
    if [ "$placementPhase" -eq 1 ]; then
        if [ "$reinforcementPhase" -eq 0 ]; then
            [ "$currentPlayer" -eq 0 ] && [ "$reserve0" -gt 0 ]
        else
            [ "$currentPlayer" -eq 1 ]
        fi
    else
        [ "$playPhase" -eq 1 ] && [ "$currentPlayer" -eq 0 ]
    fi
}

# The computer glides one pixel a frame: a turn of its own may take many seconds.
wait_for_white() {
    e2e_wait_until 120 white_to_act_or_lost ||
        e2e_fail "$1: the game did not come back to white within 120 seconds"
}
white_to_act_or_lost() {
    white_to_act || [ "$gameOver" -eq 1 ]
}

square_at() {
    echo "${board:$((15 * $1 + $2)):1}"
}

# The player's hand: from where the recording says the cursor is, to (X, Y), and a click.
click_at() {
    read_state
    e2e_move $(($1 - cursorX)) $(($2 - cursorY))
    e2e_click
}
click_square() {
    click_at $(e2e_square_point "$1" "$2")
}

# "Nouvelle partie": white's first piece goes on (10, 2), under the still-held button.
click_at 400 87
wait_for_white "white's first piece"
[ "$(square_at 10 2)" = w ] || e2e_fail "white's first piece is not on (10, 2)"
[ "$reserve1" -eq 9 ] || e2e_fail "the computer placed no piece after white's first"
e2e_pass "white's first piece placed; the computer placed black's first"

# White's other nine on the first free squares of rows 7 and 8, each after the computer's.
for piece in 2 3 4 5 6 7 8 9 10; do
    placed=0
    for row in 7 8 6 9; do
        for column in 2 4 6 8 10 12 14 16 18 3 5 7 9 11 13 15 17; do
            if [ "$(square_at "$column" "$row")" = . ]; then
                click_square "$column" "$row"
                placed=1
                break 2
            fi
        done
    done
    [ "$placed" -eq 1 ] || e2e_fail "no free square for white's piece $piece"
    wait_for_white "white's piece $piece"
done
[ "$playPhase" -eq 1 ] && [ "$reserve0" -eq 0 ] && [ "$reserve1" -eq 0 ] ||
    e2e_fail "the placement did not end: reserves $reserve0 and $reserve1"
whites=${board//[^w]/}
blacks=${board//[^b]/}
[ "${#whites}" -eq 10 ] && [ "${#blacks}" -eq 10 ] ||
    e2e_fail "after the placement the board holds ${#whites} white and ${#blacks} black pieces"
e2e_pass "the placement is over: ten pieces each, white to move"
afterPlacement=$board

# The window's title says whose turn it is, and the computer's level.
title_is() {
    [ "$(e2e_window_title)" = "$1" ]
}
expect_title() {
    e2e_wait_until 5 title_is "$1" ||
        e2e_fail "$2: the window's title is \"$(e2e_window_title)\", not \"$1\""
}
expect_title "Gorvendal – à vous de jouer (ordinateur niveau 2)" "white to move"
e2e_pass "the window's title says it is the player's turn against level 2"

# White's turn: one piece steps to a free square around it, upwards first (a step ends the turn
# of a piece that has not risen).
white_steps() {
    local x y dx dy
    for ((x = 0; x < 20; x++)); do
        for ((y = 0; y < 15; y++)); do
            [ "$(square_at "$x" "$y")" = w ] || continue
            for step in "0 -1" "-1 -1" "1 -1" "-1 0" "1 0" "0 1" "-1 1" "1 1"; do
                read -r dx dy <<<"$step"
                local tx=$((x + dx)) ty=$((y + dy))
                if [ "$tx" -ge 0 ] && [ "$tx" -lt 20 ] && [ "$ty" -ge 0 ] && [ "$ty" -lt 15 ] &&
                    [ "$(square_at "$tx" "$ty")" = . ]; then
                    click_square "$x" "$y"
                    click_square "$tx" "$ty"
                    return 0
                fi
            done
        done
    done
    e2e_fail "white has no piece that can step"
}

white_steps
# Escape in the middle of the computer's turn: its glide takes longer than the key.
e2e_key Escape
read_state
[ "$menuVisible" -eq 1 ] && [ "$currentPlayer" -eq 1 ] ||
    e2e_fail "Escape in the computer's turn: menu $menuVisible, player $currentPlayer"
e2e_shot "$E2E_WORK/menu-1.png"
# Idle frames and checks go on being written; the hand's records would come between them.
recorded=$(grep -Evc '^(check|frame)' "$recording")
sleep 2
e2e_shot "$E2E_WORK/menu-2.png"
e2e_unchanged "the menu over the computer's turn" "$E2E_WORK/menu-1.png" "$E2E_WORK/menu-2.png"
[ "$(grep -Evc '^(check|frame)' "$recording")" -eq "$recorded" ] ||
    e2e_fail "the computer went on clicking under the menu"
e2e_pass "Escape opened the menu and the computer stopped"
expect_title "Gorvendal – contre l'ordinateur (niveau 2)" "the menu over the computer's turn"
e2e_pass "under the menu the window's title names neither side's turn"

# "Reprendre": the computer finishes its turn, and the title says it plays meanwhile.
click_at 400 537
expect_title "Gorvendal – l'ordinateur joue (niveau 2)" "the computer's turn after \"Reprendre\""
wait_for_white "the computer's turn after \"Reprendre\""
e2e_pass "\"Reprendre\": the computer played its turn"
[ "$gameOver" -eq 0 ] || e2e_fail "the game ended in the computer's first turn"
afterReply=$board

# The take-back key: back to white's first turn, as the placement left it. The state is read from
# the recording, which the take-back cut back to that frame.
back_at_first_turn() {
    white_to_act && [ "$board" = "$afterPlacement" ]
}
e2e_key BackSpace
e2e_wait_until 10 back_at_first_turn ||
    e2e_fail "Backspace did not take back white's move and the computer's reply"
expect_title "Gorvendal – à vous de jouer (ordinateur niveau 2)" "after Backspace"
e2e_pass "Backspace took back white's move and the computer's reply"
white_steps
wait_for_white "the computer's first turn after the take-back"
[ "$board" = "$afterReply" ] || e2e_fail "the same move again, the computer answered otherwise"
e2e_pass "the same move again: the computer gave the same answer"
e2e_key ctrl+z
e2e_wait_until 10 back_at_first_turn || e2e_fail "Ctrl+Z did not take back white's move"
e2e_pass "Ctrl+Z took back white's move and the computer's reply"

white_steps
wait_for_white "the computer's turn"
[ "$gameOver" -eq 0 ] || e2e_fail "the game ended in the computer's first turn"
white_steps
wait_for_white "the computer's second turn"

if [ "$gameOver" -eq 0 ]; then
    e2e_pass "two turns each played"
    # Escape, the cursor on "Quitter": the picture to compare, then the click that ends the game.
    e2e_key Escape
    read_state
    [ "$menuVisible" -eq 1 ] || e2e_fail "Escape did not open the menu"
    e2e_move $((400 - cursorX)) $((462 - cursorY))
    sleep 0.5
    e2e_shot "$E2E_WORK/end.png"
    xdotool mousedown 1
    sleep "$E2E_HOLD_SECONDS"
    xdotool mouseup 1
    e2e_expect_exit 10 "Quitter"
else
    # A stronger computer may win sooner against these plain steps: then Escape on the result
    # picture ends the game.
    e2e_pass "the computer won in its second turn"
    sleep 0.5
    e2e_shot "$E2E_WORK/end.png"
    e2e_key Escape
    e2e_expect_exit 10 "Escape on the result picture"
fi

realFrames=$(sed -n 's/^# the run ended after frame \([0-9]*\) with exit code 0$/\1/p' "$recording")
[ -n "$realFrames" ] || e2e_fail "the recording does not say how the run ended"
grep -q '^computer ' "$recording" && e2e_fail "the recording needs the computer to replay"

# The replay, headless and without the computer.
e2e_replay_recording "$recording" "$realFrames"

e2e_done
