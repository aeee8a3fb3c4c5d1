#!/usr/bin/env bash
# The installed package played as a player plays it: the launcher /usr/games/gorvendal, started
# from / with only HOME set, makes the player's data folder and runs the installed program there
# on an X server of its own; "Nouvelle partie", the pieces placed, Escape to the menu, the game
# saved under the name ABCDE into the data folder, and "Quitter" ending it with exit code 0. The
# pictures on the screen, and the saved file, are compared with the installed runner's for the
# same input.
#
# Usage: installed_game.sh INSTALLED SOURCE_DIR
#   INSTALLED: a folder holding links to the installed gorvendal program, gorvendal-replay and
#   the installed bitmaps/ and waves/ (run.sh makes it), used as the end-to-end tests' game folder.
# It runs right after the package's build: each click holds the button a while, so that the game
# takes it even when a frame comes late.
E2E_CLICK_HOLD=0.4
source "$(dirname "$0")/../e2e/lib.sh"

e2e_start_x
home="$E2E_WORK/home"
mkdir -p "$home"
export HOME="$home"
unset XDG_DATA_HOME
data="$home/.local/share/gorvendal"
# The runner's pictures are drawn in a folder of links to the installed files.
E2E_FOLDER=$(e2e_prepare_folder)
e2e_start_command / /usr/games/gorvendal

[ "$(readlink -f "/proc/$E2E_GAME_PID/exe")" = /usr/lib/games/gorvendal/gorvendal ] ||
    e2e_fail "the launcher did not run /usr/lib/games/gorvendal/gorvendal"
[ "$(readlink -f "/proc/$E2E_GAME_PID/cwd")" = "$(readlink -f "$data")" ] ||
    e2e_fail "the game does not run in $data"
for folder in bitmaps waves; do
    [ "$(readlink -f "$data/$folder")" = "/usr/share/games/gorvendal/$folder" ] ||
        e2e_fail "$data/$folder does not lead to /usr/share/games/gorvendal/$folder"
done
e2e_pass "the launcher made $data with the installed pictures and sounds, and runs the game there"

# The main menu, then "Nouvelle partie", the first button: the press still held when the menu has
# gone puts white's first piece on square (10, 2).
e2e_reference start ""
e2e_same_picture "the main menu" "$E2E_WORK/start.png" "$E2E_WORK/start.bmp"
e2e_play_go_to 400 87
e2e_play_click
e2e_reference new-game "$E2E_SCRIPT"
e2e_same_picture "a new game, white's first piece placed" \
    "$E2E_WORK/new-game.png" "$E2E_WORK/new-game.bmp"

# The other nineteen pieces (only a game in play can be saved).
e2e_play_place_nineteen
e2e_reference placed "$E2E_SCRIPT"
e2e_same_picture "twenty pieces placed" "$E2E_WORK/placed.png" "$E2E_WORK/placed.bmp"

# Escape: the menu over the game.
e2e_play_escape
e2e_reference menu "$E2E_SCRIPT"
e2e_same_picture "Escape: the menu over the game" "$E2E_WORK/menu.png" "$E2E_WORK/menu.bmp"

# "Sauvegarder", the third button; the name ABCDE, a letter and OK at a time; then a letter
# saves, and the menu comes back.
e2e_play_go_to 400 237
e2e_play_click
for letter in 0 1 2 3 4; do
    e2e_play_go_to $((360 + 20 * letter)) 410
    e2e_play_click
    e2e_play_go_to 400 450
    e2e_play_click
done
e2e_play_go_to 360 410
e2e_play_click
saved() {
    [ -s "$data/sauv/ABCDE.SAV" ]
}
e2e_wait_until 10 saved || e2e_fail "no saved game $data/sauv/ABCDE.SAV"
e2e_reference saved "$E2E_SCRIPT"
e2e_same_picture "the game saved: the menu again" "$E2E_WORK/saved.png" "$E2E_WORK/saved.bmp"
cmp -s "$data/sauv/ABCDE.SAV" "$E2E_FOLDER/sauv/ABCDE.SAV" ||
    e2e_fail "the saved game differs from the one the runner saved for the same input"
e2e_pass "the game saved ABCDE into $data/sauv, the same file as the runner's"

# "Quitter", the sixth button, ends the game at once.
e2e_play_go_to 400 462
e2e_click
e2e_expect_exit 10 "Quitter in the installed game"

e2e_done
