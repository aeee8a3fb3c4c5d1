#!/usr/bin/env bash
# The game's folders in layers, and no include circle among the files of src/, tools/ and bench/.
#
# Layers: a file of a folder of src/ includes files of its own folder and of the folders that the
# table below allows it, all of them below it; nothing else. A new include the wrong way fails
# with the file, the include and the folders the table allows.
#
# Circles: A header and its source file are
# one unit (src/shell/app.h and src/shell/app.cpp are "src/shell/app"), so that a source file that
# includes a header of a unit which includes this unit's header back counts as a circle, as it is
# one for whoever reads or changes them. The units and their includes go to tsort, which fails on
# a loop and names its members.
#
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

# Each folder of src/ and the folders below it that its files may include, lowest first.
declare -A allowed=(
    [platform/os]=""
    [net]=""
    [platform]="platform/os"
    [platform/headless]="platform"
    [platform/sdl]="platform platform/os"
    [platform/web]="platform platform/sdl platform/os"
    [common]="platform"
    [board]="common platform"
    [sound]="common platform"
    [display]="board common platform"
    [input]="board common platform"
    [demo]="display board common platform"
    [screens]="demo display board common platform"
    [record]="board common platform"
    [computer]="input board common platform"
    [net/peer]="net input record board common platform"
    [net/link]="net"
    [net/session]="net/peer net/link net input record board common platform"
    [shell]="net/session net/link computer record screens demo input display sound board common platform"
)
wrong_way=0

# The table itself must be a ladder: no folder may be allowed, through others, to include itself.
table_edges=$(for folder in "${!allowed[@]}"; do
    echo "$folder $folder"
    for below in ${allowed[$folder]}; do echo "$folder $below"; done
done)
if ! tsort <<<"$table_edges" >/dev/null 2>&1; then
    echo "FAIL: the table of layers has a loop:"
    tsort <<<"$table_edges" 2>&1 >/dev/null | grep -v 'input contains a loop' | sed 's/^tsort: /  /'
    exit 1
fi

# Checks one include of a file of src/ against the table.
check_layer() {
    local file=$1 target=$2 from to
    [[ $file == src/* && $target == src/* ]] || return 0
    from=$(dirname "${file#src/}")
    to=$(dirname "${target#src/}")
    [ "$from" = "$to" ] && return 0
    if [ -z "${allowed[$from]+set}" ]; then
        echo "FAIL: $file: the folder src/$from has no row in the table of layers"
        wrong_way=1
    elif [[ " ${allowed[$from]} " != *" $to "* ]]; then
        echo "FAIL: $file includes $target: src/$from may include only" \
            "${allowed[$from]:-nothing} (besides itself)"
        wrong_way=1
    fi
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
        if [ -n "$target" ]; then
            echo "$from $(unit "$target")" >>"$edges"
            check_layer "$file" "$target"
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find src tools bench -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.def' \) | sort)

if [ "$files" -eq 0 ]; then
    echo "FAIL: no source files under $source_dir"
    exit 1
fi
if [ "$wrong_way" -ne 0 ]; then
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
echo "ok: $files files of src/, tools/ and bench/, the folders of src/ in layers, no include circle"
