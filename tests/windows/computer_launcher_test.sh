#!/usr/bin/env bash
# The zip's launcher against the computer, "Jouer contre l'ordinateur.exe": it is in the zip beside
# gorvendal.exe, both are programs of the desktop (no console opens: their header's subsystem is
# 2, the GUI's), and, started under wine in Xvfb from another working folder with one extra
# argument, it starts the game from its own folder with `--computer black` and that argument: the
# run's recording says so, and after the player's click on "Nouvelle partie" (which places white's
# first piece) the computer places black's, which the recording replays headless to. The close
# command ends the game, and the launcher with the game's exit code, 0. Alone in a folder, it
# shows a message box and ends with exit code 1 once the box is closed; given an option the game
# refuses, it shows the game's message in a message box and ends with the game's exit code, 2.
# Usage: computer_launcher_test.sh WINDOWS_GAME_DIR SOURCE_DIR, with GORVENDAL_E2E_WINE=1 and
# GORVENDAL_E2E_REFERENCE_DIR (the Linux game folder) as the end-to-end tests take them.
source "$(dirname "$0")/../e2e/lib.sh"

launcher="Jouer contre l'ordinateur.exe"

# The newest zip beside the game folder (build-win/Gorvendal-VERSION-win64.zip).
zip=$(ls -t "$E2E_GAME_DIR"/../Gorvendal-*-win64.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] || e2e_fail "no Gorvendal-*-win64.zip beside $E2E_GAME_DIR"
top=$(basename "$zip" .zip)
mkdir "$E2E_WORK/zip"
(cd "$E2E_WORK/zip" && cmake -E tar xf "$zip") || e2e_fail "cannot unpack $zip"
for program in gorvendal.exe "$launcher"; do
    [ -f "$E2E_WORK/zip/$top/$program" ] || e2e_fail "$top/$program is not in the zip"
done
grep -qF "$launcher" "$E2E_WORK/zip/$top/LISEZMOI.txt" || e2e_fail "LISEZMOI.txt does not name it"
e2e_pass "$top/$launcher is in the zip beside gorvendal.exe, and LISEZMOI.txt names it"

# subsystem FILE: the Subsystem field of a PE file's optional header (2: the GUI's, 3: the
# console's), after "PE\0\0" and the 20 bytes of the file header.
subsystem() {
    local pe
    pe=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
    [ "$(od -An -tx1 -j "$pe" -N 4 "$1" | tr -d ' ')" = 50450000 ] || {
        echo "no PE header"
        return
    }
    od -An -tu2 -j $((pe + 4 + 20 + 68)) -N 2 "$1" | tr -d ' '
}
for program in gorvendal.exe "$launcher"; do
    found=$(subsystem "$E2E_WORK/zip/$top/$program")
    [ "$found" = 2 ] || e2e_fail "$program: subsystem $found, not 2 (a program of the desktop)"
done
e2e_pass "gorvendal.exe and $launcher are programs of the desktop (subsystem 2): no console"

# The zip's launcher in the game's folder, started from another working folder with --level 1
# (the quickest player), as a shortcut with an argument would start it.
e2e_start_x
E2E_FOLDER=$(e2e_prepare_folder)
cp "$E2E_WORK/zip/$top/$launcher" "$E2E_FOLDER/"
e2e_start_command "$E2E_WORK" wine "$E2E_FOLDER/$launcher" --level 1

recording() {
    local files=("$E2E_FOLDER"/replays/*.txt)
    [ -s "${files[0]}" ] && echo "${files[0]}"
}
e2e_wait_until 30 recording >/dev/null || e2e_fail "the game started no recording in replays/"
file=$(recording)
run="# run: the game in its window: gorvendal.exe --computer black --level 1, the computer \
playing black at level 1, normal pace"
grep -qxF "$run" "$file" || e2e_fail "the recording's run is not the launcher's: \
$(grep '^# run' "$file")"
e2e_pass "gorvendal.exe started from the launcher's folder with --computer black --level 1"

# "Nouvelle partie": the button still held when the menu has gone places white's first piece.
# Then the computer has the turn: its press is the recording's second (the player's button
# stays up from now on).
e2e_play_go_to 400 87
e2e_click
presses() {
    [ "$(grep -c '^press$' "$file")" -ge 2 ]
}
e2e_wait_until 120 presses || e2e_fail "the computer did not click within 120 seconds"
e2e_find_window || e2e_fail "the game's window is gone"
"$E2E_XCLOSE" "$E2E_WINDOW" || e2e_fail "could not send the close command"
e2e_expect_exit 60 "the close command, through the launcher"

# The recording, replayed headless by the Linux runner, places one piece of each side: white's
# by the player's click, black's by the computer's.
grep -q '^# the run ended after frame [0-9]* with exit code 0$' "$file" ||
    e2e_fail "the recording does not end with the game's exit: $(tail -n 1 "$file")"
replayed=$E2E_WORK/replayed
mkdir -p "$replayed/sauv"
ln -s "$E2E_REFERENCE_DIR/bitmaps" "$E2E_REFERENCE_DIR/waves" "$replayed/"
# The state is taken when the close command comes, after every frame the game ran.
grep -qx close "$file" || e2e_fail "the recording has no close command"
sed "/^close\$/i dump $E2E_WORK/end.json" "$file" >"$E2E_WORK/replay.txt"
status=0
(cd "$replayed" && timeout 120 "$E2E_REFERENCE_DIR/gorvendal-replay" "$E2E_WORK/replay.txt" \
    >"$E2E_WORK/replay.out" 2>"$E2E_WORK/replay.err") || status=$?
[ "$status" -eq 0 ] || e2e_fail "the replay ended with status $status: $(tail -n 3 "$E2E_WORK/replay.out")"
pieces() {
    grep -o "\"owner\": $1, \"pieceId\": [0-9]*, \"occupied\": 1" "$E2E_WORK/end.json" | wc -l
}
white=$(pieces 0)
black=$(pieces 1)
[ "$white" -eq 1 ] && [ "$black" -eq 1 ] ||
    e2e_fail "$white white and $black black pieces on the board, not one of each"
e2e_pass "the computer placed black's first piece after white's (the recording replays to it)"

# close_message_box WHEN: the launcher started last (E2E_GAME_PID) shows a message box and waits;
# the box closed, it ends. Its exit code is left in $code.
close_message_box() {
    e2e_wait_until 60 e2e_find_window || e2e_fail "no message box within 60 seconds $1"
    e2e_game_ended && e2e_fail "it ended $1 while its message box was to be shown"
    "$E2E_XCLOSE" "$E2E_WINDOW" || e2e_fail "could not close the message box $1"
    e2e_wait_until 30 e2e_game_ended || e2e_fail "still running $1 after its message box was closed"
    code=0
    wait "$E2E_GAME_PID" || code=$?
    E2E_GAME_PID=""
}

# Alone in a folder, without the game, it says so in a message box (its window is named as the
# game's); closing the box ends it with exit code 1.
mkdir "$E2E_WORK/alone"
cp "$E2E_WORK/zip/$top/$launcher" "$E2E_WORK/alone/"
(cd "$E2E_WORK" && exec wine "$E2E_WORK/alone/$launcher" >alone.out 2>alone.err) &
E2E_GAME_PID=$!
close_message_box "without the game"
[ "$code" -eq 1 ] || e2e_fail "without the game it ended with exit code $code, not 1"
e2e_pass "without gorvendal.exe beside it: a message box, then exit code 1"

# An option the game refuses: what the game said reaches the launcher's standard error as it
# comes, and a message box (a desktop start has no standard error); closing it ends the launcher
# with the game's exit code, 2.
(cd "$E2E_WORK" && exec wine "$E2E_FOLDER/$launcher" --pace vite >refused.out 2>refused.err) &
E2E_GAME_PID=$!
close_message_box "with --pace vite"
[ "$code" -eq 2 ] || e2e_fail "with --pace vite it ended with exit code $code, not 2"
grep -qF "gorvendal: --pace does not take 'vite'" "$E2E_WORK/refused.err" ||
    e2e_fail "the game's message is not on the launcher's standard error: \
$(head -c 300 "$E2E_WORK/refused.err")"
e2e_pass "an option the game refuses: its message on standard error and in a message box, exit 2"

e2e_done
