# Checks that a state dump of gorvendal-replay has the documented shape (../shared/replay.md's "The
# state dump"): one JSON object of the frame number, every GameState field under its own name
# (integers; reserve and onBoard arrays of two, fileName an array of five), the 300 cells with
# their eight fields in storage order, and the 255 counters and 255 running flags of the timers.
# The runner writes it one part a line; this reads it that way.
# Usage: awk -v fields="NAME NAME..." -f dump_shape.awk FILE (fields: GameState's, in order).
# Prints one line per fault and nothing when the dump is sound.
function fault(what) { print FILENAME ": line " FNR ": " what; bad = 1 }
function intList(text, count,    n, items, i) {
    n = split(text, items, /, /)
    if (n != count) return 0
    for (i = 1; i <= n; ++i) if (items[i] !~ /^-?[0-9]+$/) return 0
    return 1
}
BEGIN {
    nExpected = split(fields, expected, / /)
    cell = "\\{\"owner\": -?[0-9]+, \"pieceId\": -?[0-9]+, \"occupied\": -?[0-9]+, " \
           "\"kills\": -?[0-9]+, \"level\": -?[0-9]+, \"movesLeft\": -?[0-9]+, " \
           "\"movesPerTurn\": -?[0-9]+, \"highlighted\": -?[0-9]+\\}"
}
FNR == 1 && $0 != "{" { fault("not the start of an object") }
FNR == 2 && $0 !~ /^"frame": [0-9]+,$/ { fault("no frame number") }
FNR == 3 {
    if ($0 !~ /^"state": \{.*\},$/) { fault("no state object"); next }
    rest = substr($0, 11, length($0) - 12)
    n = 0
    while (match(rest, /^"[A-Za-z]+": (-?[0-9]+|\[[-0-9, ]*\])(, )?/)) {
        entry = substr(rest, 1, RLENGTH)
        rest = substr(rest, RLENGTH + 1)
        sub(/, $/, "", entry)
        name = entry; sub(/^"/, "", name); sub(/".*/, "", name)
        value = entry; sub(/^"[A-Za-z]+": /, "", value)
        ++n
        if (n > nExpected || name != expected[n]) {
            fault("state field " n " is " name ", expected " expected[n])
            continue
        }
        length_wanted = (name == "reserve" || name == "onBoard") ? 2 : (name == "fileName" ? 5 : 0)
        if (length_wanted > 0) {
            if (value !~ /^\[.*\]$/ || !intList(substr(value, 2, length(value) - 2), length_wanted))
                fault(name " is not an array of " length_wanted " integers")
        } else if (value !~ /^-?[0-9]+$/) {
            fault(name " is not an integer")
        }
    }
    if (rest != "") fault("unreadable state from: " substr(rest, 1, 40))
    if (n != nExpected) fault("the state has " n " fields, GameState " nExpected)
}
FNR == 4 && $0 != "\"cells\": [" { fault("no cells array") }
FNR >= 5 && FNR <= 304 {
    if ($0 !~ ("^  " cell (FNR < 304 ? "," : "") "$")) fault("cell " (FNR - 5) " is malformed")
}
FNR == 305 && $0 != "]," { fault("the cells do not end after 300") }
FNR == 306 {
    line = $0
    if (!sub(/^"timers": \{"counters": \[/, "", line) || !sub(/\]\}$/, "", line)) {
        fault("no timers object"); next
    }
    split(line, parts, /\], "running": \[/)
    if (!intList(parts[1], 255) || !intList(parts[2], 255))
        fault("the timers are not 255 counters and 255 running flags")
}
FNR == 307 && $0 != "}" { fault("not the end of the object") }
END { if (FNR != 307) fault("the dump has " FNR " lines, not 307") }
