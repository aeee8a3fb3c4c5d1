# Sourced by the tests of the Windows build, with WINE_GAME_DIR set to the Windows build's game
# folder: a wine prefix of that build's own (beside the game folder, made once), and quiet wine.
# Windows programs are started with `wine PROGRAM.exe`.
export WINEPREFIX=${GORVENDAL_WINEPREFIX:-$(cd "$WINE_GAME_DIR/.." && pwd)/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET or HTML engine: nothing of ours needs them, and wine would offer to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="

if ! command -v wine >/dev/null 2>&1; then
    echo "FAIL: wine is not installed (scripts/build-windows.sh installs it)"
    exit 1
fi

# Made once; several tests may start at the same moment.
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [ ! -f "$WINEPREFIX/.made" ]; then
        rm -rf "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1 && wineserver -w && touch "$WINEPREFIX/.made"
    fi
) 9>"$WINEPREFIX.lock"
[ -f "$WINEPREFIX/.made" ] || {
    echo "FAIL: could not make the wine prefix $WINEPREFIX"
    exit 1
}

# Wine keeps a session (its server, its desktop process) alive for a moment after the last
# program ends, tied to the display of its time: an earlier test's session is let end first.
wineserver -w
