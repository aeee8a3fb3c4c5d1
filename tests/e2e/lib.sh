# Shared by the end-to-end tests (tests/e2e_*_test.sh): an X server of their own, the real game
# in a scratch folder, a mouse and a keyboard driven with xdotool, screenshots, and the headless
# runner's picture of the same input to compare them with.
#
# A test sources this file with the game folder and the source folder as $1 and $2, calls
# e2e_start_x and e2e_start_game, then drives the game. Every wait is bounded; the X server,
# the game and any helper window are ended when the test ends, however it ends.
#
# The same tests play the Windows build under wine: with GORVENDAL_E2E_WINE=1 the game folder is
# the Windows build's (gorvendal.exe), and the pictures to compare with come from the Linux
# runner of the game folder GORVENDAL_E2E_REFERENCE_DIR.

set -euo pipefail

E2E_GAME_DIR=$(cd "$1" && pwd)
E2E_SOURCE_DIR=$(cd "$2" && pwd)
E2E_NAME=$(basename "$0" .sh)
E2E_FAILED=0
E2E_GAME_PID=""
E2E_XVFB_PID=""
E2E_HELPER_PIDS=()

for tool in Xvfb xdotool import convert compare xwininfo xmessage timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL: $tool is missing (./test.sh installs xvfb, xdotool, x11-utils, imagemagick)"
        exit 1
    fi
done
E2E_WINE=${GORVENDAL_E2E_WINE:-0}
if [ "$E2E_WINE" = 1 ]; then
    E2E_REFERENCE_DIR=$(cd "${GORVENDAL_E2E_REFERENCE_DIR:?the Linux game folder}" && pwd)
    E2E_PROGRAMS=("$E2E_GAME_DIR/gorvendal.exe" "$E2E_REFERENCE_DIR/gorvendal-replay")
    # SDL's video driver of the Windows build; wine shows its windows on our X server.
    E2E_VIDEO_DRIVER=windows
    # Wine takes a few seconds to start, and its frames may come slower on a busy machine.
    E2E_START_SECONDS=60
    E2E_HOLD_SECONDS=0.5
    WINE_GAME_DIR=$E2E_GAME_DIR
    source "$(dirname "${BASH_SOURCE[0]}")/../windows/wine.sh"
else
    E2E_REFERENCE_DIR=$E2E_GAME_DIR
    E2E_PROGRAMS=("$E2E_GAME_DIR/gorvendal" "$E2E_GAME_DIR/gorvendal-replay")
    E2E_VIDEO_DRIVER=x11
    E2E_START_SECONDS=15
    # How long a click or a key holds, in seconds (E2E_CLICK_HOLD to change it): long enough
    # that the game runs a frame while it is down even on a busy machine, where 0.15 s lost
    # clicks under a load of twenty processes on two cores.
    E2E_HOLD_SECONDS=${E2E_CLICK_HOLD:-0.3}
fi
# SDL's audio driver for the game: its disk driver, whose file the sound tests read, unless
# GORVENDAL_E2E_AUDIO names another (dummy: the same audio thread, nothing written).
E2E_AUDIO_DRIVER=${GORVENDAL_E2E_AUDIO:-disk}
# The close command for a bare X server (WM_DELETE_WINDOW), built beside the Linux game folder.
E2E_XCLOSE="$E2E_REFERENCE_DIR/../e2e/gorvendal-xclose"
for program in "${E2E_PROGRAMS[@]}"; do
    if [ ! -f "$program" ]; then
        echo "FAIL: $program is not built"
        exit 1
    fi
done

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/$E2E_NAME.XXXXXX")

e2e_cleanup() {
    local status=$?
    set +e
    if [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        kill "$E2E_GAME_PID" 2>/dev/null
        sleep 0.5
        kill -9 "$E2E_GAME_PID" 2>/dev/null
    fi
    for pid in "${E2E_HELPER_PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    if [ -n "$E2E_XVFB_PID" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null
        wait "$E2E_XVFB_PID" 2>/dev/null
    fi
    if [ "$status" -ne 0 ] || [ "$E2E_FAILED" -ne 0 ]; then
        echo "The screenshots and logs stay in $E2E_WORK"
        for log in "$E2E_WORK"/game.err "$E2E_WORK"/xvfb.log; do
            if [ -s "$log" ]; then
                echo "--- $(basename "$log")"
                tail -n 20 "$log"
            fi
        done
    else
        rm -rf "$E2E_WORK"
    fi
}
trap e2e_cleanup EXIT
trap 'exit 1' INT TERM

e2e_fail() {
    echo "FAIL: $*"
    E2E_FAILED=1
    exit 1
}

e2e_pass() {
    echo "ok: $*"
}

# e2e_wait_until SECONDS COMMAND...: runs COMMAND again and again until it succeeds; false when it
# has not within SECONDS (whole seconds of the shell's clock).
e2e_wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    while :; do
        if "$@"; then
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# An X server of our own, 800 x 600 like the game's picture, on a display number that no other X
# server uses (picked at random above the usual ones, so that nothing else on the machine talks to
# it by accident).
e2e_start_x() {
    local displayFile="$E2E_WORK/display"
    local attempt
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        local number=$((200 + RANDOM % 700))
        [ -e "/tmp/.X$number-lock" ] && continue
        : >"$displayFile"
        Xvfb ":$number" -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$displayFile" \
            >"$E2E_WORK/xvfb.log" 2>&1 &
        E2E_XVFB_PID=$!
        # Ready when it writes its display number; gone at once when the number was taken.
        local deadline=$((SECONDS + 15))
        while [ ! -s "$displayFile" ] && kill -0 "$E2E_XVFB_PID" 2>/dev/null &&
            [ "$SECONDS" -lt "$deadline" ]; do
            sleep 0.1
        done
        # And ready when a client can connect: a game once found no display 0.3 s after the
        # number was written, on a machine running many tests at once.
        if [ -s "$displayFile" ] &&
            e2e_wait_until 10 xwininfo -display ":$(head -n 1 "$displayFile")" -root >/dev/null 2>&1; then
            export DISPLAY=":$(head -n 1 "$displayFile")"
            e2e_pass "X server on display $DISPLAY, 800 x 600"
            return 0
        fi
        kill "$E2E_XVFB_PID" 2>/dev/null || true
        wait "$E2E_XVFB_PID" 2>/dev/null || true
        E2E_XVFB_PID=""
    done
    e2e_fail "no X server could be started"
}

# The game's folder as the game sees it: the programs, pictures and sounds of the build, an empty
# sauv/, and nothing else (but the Linux runner beside the Windows game, for the pictures to
# compare with).
e2e_prepare_folder() {
    local folder="$E2E_WORK/game"
    mkdir -p "$folder/sauv"
    if [ "$E2E_WINE" = 1 ]; then
        ln -s "$E2E_GAME_DIR/gorvendal.exe" "$E2E_GAME_DIR/bitmaps" "$E2E_GAME_DIR/waves" \
            "$E2E_GAME_DIR/fonts" "$E2E_REFERENCE_DIR/gorvendal-replay" "$folder/"
    else
        ln -s "$E2E_GAME_DIR/gorvendal" "$E2E_GAME_DIR/gorvendal-replay" "$E2E_GAME_DIR/bitmaps" \
            "$E2E_GAME_DIR/waves" "$folder/"
    fi
    echo "$folder"
}

E2E_FOLDER=""
E2E_AUDIO=""
E2E_WINDOW=""

# Starts the real game on our X server, its sound going to a file, and waits for its window and
# its first picture. The Windows game is started from another working folder, as a shortcut may
# start it: it finds its own folder.
e2e_start_game() {
    E2E_FOLDER=$(e2e_prepare_folder)
    if [ "$E2E_WINE" = 1 ]; then
        e2e_start_command "$E2E_WORK" wine "$E2E_FOLDER/gorvendal.exe"
    else
        e2e_start_command "$E2E_FOLDER" ./gorvendal
    fi
}

# e2e_start_command FOLDER COMMAND...: the same for any command that starts the game, run in FOLDER.
E2E_LAUNCH=()
E2E_RELAUNCHES=0
e2e_start_command() {
    E2E_LAUNCH=("$@")
    E2E_RELAUNCHES=0
    e2e_launch "$@"
    e2e_wait_until "$E2E_START_SECONDS" e2e_screen_not_black ||
        e2e_fail "the game showed no picture within $E2E_START_SECONDS seconds"
    e2e_wait_until 5 e2e_find_window || e2e_fail "the game's window is not to be found"
    e2e_pass "the game (pid $E2E_GAME_PID) opened its window $E2E_WINDOW and shows a picture"
}

# e2e_launch FOLDER COMMAND...: starts the game in FOLDER, its sound going to a file, and returns
# at once (a game that waits for something before its first frame shows no picture yet).
e2e_launch() {
    local folder=$1
    shift
    E2E_AUDIO="$E2E_WORK/audio.raw"
    (
        cd "$folder"
        SDL_VIDEODRIVER=$E2E_VIDEO_DRIVER SDL_AUDIODRIVER=$E2E_AUDIO_DRIVER SDL_DISKAUDIOFILE="$E2E_AUDIO" \
            exec "$@" >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err"
    ) &
    E2E_GAME_PID=$!
}

# The game's window: the one named "Gorvendal", or, against the computer, whose title says whose
# turn it is ("Gorvendal – à vous de jouer…", which xdotool cannot read in the C locale), the
# game's by its class (gorvendal, gorvendal.exe under wine).
e2e_find_window() {
    E2E_WINDOW=$(xdotool search --onlyvisible --name '^Gorvendal$' 2>/dev/null | head -n 1)
    if [ -z "$E2E_WINDOW" ]; then
        E2E_WINDOW=$(xdotool search --onlyvisible --classname '^gorvendal(\.exe)?$' 2>/dev/null |
            head -n 1)
    fi
    [ -n "$E2E_WINDOW" ]
}

# The title of the game's window, in UTF-8.
e2e_window_title() {
    xwininfo -id "$E2E_WINDOW" 2>/dev/null | sed -n 's/^xwininfo: Window id: [^ ]* "\(.*\)"$/\1/p'
}

e2e_screen_not_black() {
    if ! kill -0 "$E2E_GAME_PID" 2>/dev/null; then
        # The X server refusing a client now and then on a loaded machine is not the game's
        # fault: started once more, and said.
        if [ "$E2E_RELAUNCHES" -eq 0 ] && [ ${#E2E_LAUNCH[@]} -gt 0 ] &&
            grep -q "Impossible d'ouvrir l'affichage" "$E2E_WORK/game.err" 2>/dev/null; then
            echo "note: the game could not reach the X server ($(head -n 1 "$E2E_WORK/game.err")): started once more"
            E2E_RELAUNCHES=1
            e2e_launch "${E2E_LAUNCH[@]}"
            return 1
        fi
        e2e_fail "the game ended during start-up: $(head -n 3 "$E2E_WORK/game.err" 2>/dev/null)"
    fi
    e2e_shot "$E2E_WORK/first.png"
    [ "$(convert "$E2E_WORK/first.png" -format '%[fx:maxima>0]' info:)" = 1 ]
}

# e2e_shot FILE: the whole X screen as a PNG.
e2e_shot() {
    import -window root -display "$DISPLAY" "$1"
}

# e2e_geometry: "X Y WIDTH HEIGHT" of the game's window.
e2e_geometry() {
    local info
    info=$(xwininfo -id "$E2E_WINDOW")
    echo "$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")" \
        "$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")" \
        "$(awk '/Width:/ {print $2}' <<<"$info")" "$(awk '/Height:/ {print $2}' <<<"$info")"
}

# Mouse and keyboard, as a player gives them. A click holds the button across several frames:
# a press and a release between the same two frames cancel out, as on the original platform.
# Holding it longer changes nothing in what the tests check (a held button acts on the square
# under the cursor, which the first frame has already filled or selected).
e2e_move() {
    xdotool mousemove_relative -- "$1" "$2"
    sleep 0.1
}

e2e_click() {
    xdotool mousedown 1
    sleep "$E2E_HOLD_SECONDS"
    xdotool mouseup 1
    sleep "$E2E_HOLD_SECONDS"
}

e2e_key() {
    xdotool keydown "$1"
    sleep "$E2E_HOLD_SECONDS"
    xdotool keyup "$1"
    sleep "$E2E_HOLD_SECONDS"
}

# A player's input given to the game and kept, as the runner's commands for the same input, in
# E2E_SCRIPT, so that e2e_reference can draw what the screen should show. The cursor starts where
# the game puts it.
E2E_CURSOR_X=390
E2E_CURSOR_Y=290
E2E_SCRIPT=""

e2e_script_add() {
    E2E_SCRIPT+="$1"$'\n'
}

# e2e_go_to X Y: the cursor to (X, Y), from where it was (E2E_CURSOR_X, E2E_CURSOR_Y; a test
# that starts the game again sets them back to where the game puts it).
e2e_go_to() {
    e2e_move $(($1 - E2E_CURSOR_X)) $(($2 - E2E_CURSOR_Y))
    E2E_CURSOR_X=$1
    E2E_CURSOR_Y=$2
}

# e2e_play_go_to X Y: the cursor to (X, Y), kept in the script.
e2e_play_go_to() {
    e2e_script_add "move $(($1 - E2E_CURSOR_X)) $(($2 - E2E_CURSOR_Y))"
    e2e_script_add "frame"
    e2e_go_to "$1" "$2"
}

# e2e_square_point COLUMN ROW: "X Y", the centre of that square; on the last column and row, as
# near it as the cursor goes (779, 579: a motion beyond is dropped whole).
e2e_square_point() {
    local x=$((40 * $1 + 20)) y=$((40 * $2 + 20))
    echo "$((x < 779 ? x : 779)) $((y < 579 ? y : 579))"
}

# e2e_go_to_square COLUMN ROW: the cursor to that square's e2e_square_point.
e2e_go_to_square() {
    e2e_go_to $(e2e_square_point "$1" "$2")
}

# e2e_play_go_to_square COLUMN ROW: the cursor to the centre of that square.
e2e_play_go_to_square() {
    e2e_play_go_to $((40 * $1 + 20)) $((40 * $2 + 20))
}

e2e_play_click() {
    e2e_click
    e2e_script_add "press"
    e2e_script_add "frame 3"
    e2e_script_add "release"
    e2e_script_add "frame 2"
}

# e2e_play_place_nineteen: after white's first piece, the other nineteen, black and white in
# turn: black on row 4, white on row 10, clear of the menu's column.
e2e_play_place_nineteen() {
    local columns=(0 1 2 3 4 5 13 14 15 16)
    local i
    for i in 0 1 2 3 4 5 6 7 8 9; do
        e2e_play_go_to_square "${columns[$i]}" 4
        e2e_play_click
        if [ "$i" -lt 9 ]; then
            e2e_play_go_to_square "${columns[$i]}" 10
            e2e_play_click
        fi
    done
}

e2e_play_escape() {
    e2e_key Escape
    e2e_script_add "escape down"
    e2e_script_add "frame 2"
    e2e_script_add "escape up"
    e2e_script_add "frame"
}

# e2e_reference NAME SCRIPT: the headless runner's picture after the same input (SCRIPT holds the
# runner's commands before the shot), in $E2E_WORK/NAME.bmp.
e2e_reference() {
    local name=$1
    local script="$E2E_WORK/$name.txt"
    printf '%s\nframe 3\nshot %s\n' "$2" "$E2E_WORK/$name.bmp" >"$script"
    (cd "$E2E_FOLDER" && timeout 60 ./gorvendal-replay "$script" >"$E2E_WORK/$name.out" \
        2>"$E2E_WORK/$name.err") || e2e_fail "the headless runner failed on $script"
    [ -s "$E2E_WORK/$name.bmp" ] || e2e_fail "the headless runner wrote no picture for $name"
}

# e2e_parts_differing A GEOMETRY_A B GEOMETRY_B FUZZ: how many pixels of the WxH+X+Y part
# GEOMETRY_A of picture A differ by more than FUZZ (a percentage) from those of the part
# GEOMETRY_B of the same size of picture B.
e2e_parts_differing() {
    local count
    convert "$1" -crop "$2" +repage "$E2E_WORK/part-a.png"
    convert "$3" -crop "$4" +repage "$E2E_WORK/part-b.png"
    count=$(compare -metric AE -fuzz "$5" "$E2E_WORK/part-a.png" "$E2E_WORK/part-b.png" null: 2>&1 \
        >/dev/null || true)
    echo "${count%%.*}"
}

# e2e_differing A B [GEOMETRY]: how many pixels of the two pictures (or of the WxH+X+Y part of
# both) differ by more than a rounding of the 16-bit colours.
e2e_differing() {
    local geometry=${3:-800x600+0+0}
    e2e_parts_differing "$1" "$geometry" "$2" "$geometry" 4%
}

# e2e_expect_button WHAT PICTURE GEOMETRY BOARD_PICTURE: the 150 x 75 part GEOMETRY of PICTURE
# shows a button: most of its pixels differ from the board's slot below the menu's six buttons
# in BOARD_PICTURE. Fails with "no WHAT" otherwise.
e2e_expect_button() {
    local differing
    differing=$(e2e_parts_differing "$2" "$3" "$4" 150x75+325+500 10%)
    [ "${differing:-0}" -gt $((150 * 75 / 2)) ] ||
        e2e_fail "no $1: only ${differing:-0} pixels differ from the board"
}

# e2e_same_picture WHAT SHOT REFERENCE [GEOMETRY]: the screen (taken into SHOT) shows exactly the
# game's picture REFERENCE, or the part GEOMETRY of it. A slow machine may need a few frames to
# show the last input: the screen is taken again for up to 10 seconds.
e2e_same_picture() {
    local what=$1
    local count=""
    local tries=20
    while [ "$tries" -gt 0 ]; do
        e2e_shot "$2"
        count=$(e2e_differing "$2" "$3" "${4:-800x600+0+0}")
        [[ "$count" =~ ^[0-9]+$ ]] || e2e_fail "$what: cannot compare $2 with $3 ($count)"
        if [ "$count" -eq 0 ]; then
            e2e_pass "$what: the screen shows the same picture as the headless runner"
            return 0
        fi
        sleep 0.5
        tries=$((tries - 1))
    done
    e2e_fail "$what: $count pixels differ from the headless picture ($2, $3)"
}

# e2e_unchanged WHAT BEFORE AFTER: two screenshots show the same picture.
e2e_unchanged() {
    local count
    count=$(e2e_differing "$2" "$3")
    [[ "$count" =~ ^[0-9]+$ ]] || e2e_fail "$1: cannot compare $2 with $3 ($count)"
    [ "$count" -eq 0 ] || e2e_fail "$1: $count pixels changed on the screen ($2, $3)"
    e2e_pass "$1: the screen did not change"
}

# e2e_cpu_ticks: processor time the game has used so far, in clock ticks (user + system).
e2e_cpu_ticks() {
    awk '{print $14 + $15}' "/proc/$E2E_GAME_PID/stat"
}

# e2e_expect_exit SECONDS WHAT: the game ends within SECONDS with exit code 0.
e2e_expect_exit() {
    local seconds=$1
    local what=$2
    if ! e2e_wait_until "$seconds" e2e_game_ended; then
        e2e_fail "$what: the game is still running after $seconds seconds"
    fi
    local code=0
    wait "$E2E_GAME_PID" || code=$?
    E2E_GAME_PID=""
    [ "$code" -eq 0 ] || e2e_fail "$what: the game ended with exit code $code"
    e2e_pass "$what: the game ended with exit code 0"
}

e2e_game_ended() {
    ! kill -0 "$E2E_GAME_PID" 2>/dev/null
}

# e2e_replay_recording RECORDING FRAMES: the recording of the run that has just ended after frame
# FRAMES with exit code 0, played by the headless runner in a fresh folder ($E2E_REPLAY_FOLDER),
# with a shot before its last frame (the one in which the game ended): it passes every check,
# ends as the game did, and that shot equals the window's last picture ($E2E_WORK/end.png).
E2E_REPLAY_FOLDER=""
e2e_replay_recording() {
    local recording=$1 frames=$2
    E2E_REPLAY_FOLDER="$E2E_WORK/replayed"
    mkdir -p "$E2E_REPLAY_FOLDER/sauv"
    ln -s "$E2E_GAME_DIR/bitmaps" "$E2E_GAME_DIR/waves" "$E2E_REPLAY_FOLDER/"
    local lastFrame
    lastFrame=$(grep -n '^frame' "$recording" | tail -n 1 | cut -d: -f1)
    sed "${lastFrame}i shot $E2E_WORK/end.bmp" "$recording" >"$E2E_WORK/replay.txt"
    local status=0
    (cd "$E2E_REPLAY_FOLDER" && timeout 120 "$E2E_GAME_DIR/gorvendal-replay" \
        "$E2E_WORK/replay.txt" >"$E2E_WORK/replay.out" 2>"$E2E_WORK/replay.err") || status=$?
    [ "$status" -eq 0 ] ||
        e2e_fail "the replay ended with status $status: $(tail -n 2 "$E2E_WORK/replay.out")"
    grep -q '^diverged' "$E2E_WORK/replay.out" && e2e_fail "the replay diverged"
    [ "$(tail -n 1 "$E2E_WORK/replay.out")" = "exit $frames 0" ] ||
        e2e_fail "the replay ended with '$(tail -n 1 "$E2E_WORK/replay.out")', the game after \
frame $frames with exit code 0"
    e2e_pass "the replay passed its $(grep -c '^check ' "$recording") checks and ended as the \
game did: exit $frames 0"
    local count
    count=$(e2e_differing "$E2E_WORK/end.png" "$E2E_WORK/end.bmp")
    [[ "$count" =~ ^[0-9]+$ ]] || e2e_fail "cannot compare the last pictures ($count)"
    [ "$count" -eq 0 ] ||
        e2e_fail "$count pixels differ between the window and the replay's last shot"
    e2e_pass "the replay's last picture is the window's"
}

# e2e_start_relay: a gorvendal-relay of the Linux build on 127.0.0.1, on a free port, ended with the
# test; its address (127.0.0.1:PORT) in E2E_RELAY_ADDRESS.
E2E_RELAY_ADDRESS=""
e2e_start_relay() {
    "$E2E_REFERENCE_DIR/gorvendal-relay" --address 127.0.0.1 --port 0 >"$E2E_WORK/relay.out" \
        2>"$E2E_WORK/relay.err" &
    E2E_HELPER_PIDS+=($!)
    e2e_wait_until 10 grep -q "^listening " "$E2E_WORK/relay.out" ||
        e2e_fail "the relay did not start: $(cat "$E2E_WORK/relay.err")"
    E2E_RELAY_ADDRESS=127.0.0.1:$(awk '/^listening /{print $2}' "$E2E_WORK/relay.out")
}

e2e_done() {
    echo "$E2E_NAME: every check passed"
}
