#!/usr/bin/env bash
# The README's tables of the computer's strength, measured anew: gorvendal-arena (in build/game,
# made by scripts/setup.sh) plays level 3 against each player, GAMES games each (200 when not
# given), the colours swapped every other game, seed 1, one pairing after the other. Prints the
# date, the commit and the games played, the table of results in the README's form, then the
# computer's processor time between two frames for each pairing.
#
# Usage: scripts/arena-table.sh [GAMES]
# Status 1 when the arena is not built or a run of it fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
games=${1:-200}
game_dir=$root/build/game
opponents=(random greedy computer:1 computer:2)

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

echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit, with scripts/arena-table.sh $games:"
echo "gorvendal-arena --white computer:3 --black PLAYER --games $games --swap --seed 1"
echo
# thinking_times WHEN LOG: "median, 99th percentile, maximum ms" of the thinking per frame WHEN
# in an arena's output.
thinking_times() {
    sed -n -E "s/^thinking per frame $1: median ([0-9.]+) ms, 99th percentile ([0-9.]+) ms, maximum ([0-9.]+) ms.*/\\1, \\2, \\3 ms/p" "$2"
}
time_rows=""
echo "| Level 3 against | Won by level 3 | Won by the other | Unfinished (500 turns) |"
echo "|---|---|---|---|"
for opponent in "${opponents[@]}"; do
    log=$logs/${opponent/:/-}.txt
    if ! (cd "$game_dir" && ./gorvendal-arena --white computer:3 --black "$opponent" \
            --games "$games" --swap --seed 1) >"$log"; then
        tail -n 5 "$log" >&2
        echo "arena-table: gorvendal-arena against $opponent failed" >&2
        exit 1
    fi
    # summary: N games; --white computer:3 won A, --black OPPONENT won B, unfinished U
    read -r won lost unfinished < <(sed -n -E \
        's/^summary: [0-9]+ games; --white .* won ([0-9]+), --black .* won ([0-9]+), unfinished ([0-9]+)$/\1 \2 \3/p' \
        "$log")
    echo "| \`$opponent\` | $won | $lost | $unfinished |"
    time_rows+="| \`$opponent\` | $(thinking_times 'with the turn' "$log") | $(thinking_times 'that searched' "$log") |"$'\n'
done

echo
echo "Level 3's processor time between two frames (against computer:1 and computer:2, both"
echo "computers together):"
echo
echo "| Level 3 against | With the turn: median, 99th percentile, maximum | Searching: median, 99th percentile, maximum |"
echo "|---|---|---|"
printf '%s' "$time_rows"
