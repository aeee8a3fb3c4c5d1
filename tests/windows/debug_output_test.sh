#!/usr/bin/env bash
# The Windows game's debugger output: a message goes to standard error and to the debugger output
# (OutputDebugStringA, which wine's debugstr channel shows). The game is started from another
# working folder, and a display it cannot open makes it end at once with exit code 0, saying why.
# Usage: debug_output_test.sh WINDOWS_GAME_DIR
source "$(dirname "$0")/prelude.sh"

code=0
(cd "$work" && SDL_VIDEODRIVER=none-such WINEDEBUG=-all,warn+debugstr timeout 120 \
    wine "$windows_dir/gorvendal.exe" >out.txt 2>err.txt) || code=$?
[ "$code" -eq 0 ] || fail "exit code $code"
message="Impossible d'ouvrir l'affichage : none-such not available"
grep -qxF "$message"$'\r' "$work/err.txt" || fail "not on standard error: $(head -3 "$work/err.txt")"
grep -qF "OutputDebugStringA \"$message\\n\"" "$work/err.txt" ||
    fail "not in the debugger output: $(head -3 "$work/err.txt")"
[ "$failed" -eq 0 ] && echo "ok: \"$message\" on standard error and in the debugger output, exit code 0"
exit $failed
