#!/usr/bin/env bash
# The README's tables of the computer's strength, measured anew: gorvendal-arena (in build/game,
# made by scripts/setup.sh) plays level 3 against each player, and level 2 against level 1, GAMES
# games each (200 when not given), the colours swapped every other game, seed 1, one pairing
# after the other. Prints the date, the commit and the games played, the table of results in the
# README's form (with the median turns of all games and of the games won), then the computer's
# processor time between two frames for each pairing. PACE (normal when not given) is the
# computer's hand: it changes the game time of a move, never a choice, so the results are the
# same at every pace and fast measures them sooner.
#
# Usage: scripts/arena-table.sh [GAMES] [PACE]
# Status 1 when the arena is not built or a run of it fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
games=${1:-200}
pace=${2:-normal}
game_dir=$root/build/game
# Each pairing: the first player, the second.
pairings=("computer:3 random" "computer:3 greedy" "computer:3 computer:1" "computer:3 computer:2"
    "computer:2 computer:1")

if [ ! -x "$game_dir/gorvendal-arena" ]; then
    echo "arena-table: no $game_dir/gorvendal-arena: build first (scripts/setup.sh)" >&2
    exit 1
fi
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    commit+=" with changes not committed"
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit, with scripts/arena-table.sh $games $pace:"
echo "gorvendal-arena --white FIRST --black SECOND --games $games --swap --seed 1 --pace $pace"
echo
# thinking_times WHEN LOG: "median, 99th percentile, maximum ms" of the thinking per frame WHEN
# in an arena's output.
thinking_times() {
    sed -n -E "s/^thinking per frame $1: median ([0-9.]+) ms, 99th percentile ([0-9.]+) ms, maximum ([0-9.]+) ms.*/\\1, \\2, \\3 ms/p" "$2"
}
time_rows=""
echo "| First | Second | Won by the first | Won by the second | Unfinished (500 turns) | Median turns: all games, games won |"
echo "|---|---|---|---|---|---|"
for pairing in "${pairings[@]}"; do
    read -r first second <<<"$pairing"
    log=$logs/${first/:/-}-${second/:/-}.txt
    if ! (cd "$game_dir" && ./gorvendal-arena --white "$first" --black "$second" \
            --games "$games" --swap --seed 1 --pace "$pace") >"$log"; then
        tail -n 5 "$log" >&2
        echo "arena-table: gorvendal-arena $first against $second failed" >&2
        exit 1
    fi
    # summary: N games; --white FIRST won A, --black SECOND won B, unfinished U
    read -r won lost unfinished < <(sed -n -E \
        's/^summary: [0-9]+ games; --white .* won ([0-9]+), --black .* won ([0-9]+), unfinished ([0-9]+)$/\1 \2 \3/p' \
        "$log")
    # turns per game: median T, of the games won W
    turns=$(sed -n -E 's/^turns per game: median ([0-9]+), of the games won ([0-9]+)$/\1, \2/p' "$log")
    echo "| \`$first\` | \`$second\` | $won | $lost | $unfinished | $turns |"
    time_rows+="| \`$first\` | \`$second\` | $(thinking_times 'with the turn' "$log") | $(thinking_times 'that searched' "$log") |"$'\n'
done

echo
echo "The computer's processor time between two frames (where both players are computers, both"
echo "together):"
echo
echo "| First | Second | With the turn: median, 99th percentile, maximum | Searching: median, 99th percentile, maximum |"
echo "|---|---|---|---|"
printf '%s' "$time_rows"
