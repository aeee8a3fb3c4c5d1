#!/usr/bin/env bash
# No include circle among the files of src/, tools/ and bench/. A header and its source file are
# one unit (src/shell/app.h and src/shell/app.cpp are "src/shell/app"), so that a source file that
# includes a header of a unit which includes this unit's header back counts as a circle, as it is
# one for whoever reads or changes them. The units and their includes go to tsort, which fails on
# a loop and names its members.
# Usage: include_graph_test.sh [GAME_DIR] SOURCE_DIR (the GAME_DIR of the other tests is not used)
set -u
source_dir=$(cd "${2:-${1:-.}}" && pwd)
cd "$source_dir" || exit 1

# The unit of a file: its path without the extension.
unit() {
    echo "${1%.*}"
}

# Where an #include "NAME" of FILE leads: beside FILE first, then under src/, tools/, bench/ (the
# include folders of the build). Nothing for a name found nowhere (a system header).
resolve() {
    local file=$1 name=$2 base
    for base in "$(dirname "$file")" src tools bench; do
        if [ -f "$base/$name" ]; then
            realpath --relative-to="$source_dir" "$base/$name"
            return
        fi
    done
}

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
files=0
while IFS= read -r file; do
    files=$((files + 1))
    from=$(unit "$file")
    echo "$from $from" >>"$edges"  # every unit is a node, included or not
    while IFS= read -r name; do
        target=$(resolve "$file" "$name")
        [ -n "$target" ] && echo "$from $(unit "$target")" >>"$edges"
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src tools bench -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.def' \) | sort)

if [ "$files" -eq 0 ]; then
    echo "FAIL: no source files under $source_dir"
    exit 1
fi
# tsort orders the graph; a loop makes it name the loop's units on standard error and fail.
# A unit's include of its own header (an edge to itself) is a node, not a loop, to tsort.
if ! tsort "$edges" >/dev/null 2>"$edges.loops"; then
    echo "FAIL: include circle among these units:"
    grep -v 'input contains a loop' "$edges.loops" | sed 's/^tsort: /  /'
    rm -f "$edges.loops"
    exit 1
fi
rm -f "$edges.loops"
echo "ok: $files files of src/, tools/ and bench/, no include circle"
