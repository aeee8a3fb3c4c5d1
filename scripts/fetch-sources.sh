#!/usr/bin/env bash
# Fetches and unpacks Debian 12 source packages, for the libraries that are built from source for
# another target (Windows, the web). Prints the unpacked source folder of each PACKAGE on standard
# output, one a line, in the order given; everything else goes to standard error.
#
# Usage: scripts/fetch-sources.sh [--refresh] PACKAGE...    (e.g. libsdl2 libsdl2-ttf freetype)
#
# apt does the fetching through a private configuration kept in the cache, so the system's own
# /etc/apt is never changed: the deb-src entries are made from the system's Debian entries (same
# mirror, same signing keyring), the indexes are verified against the archive's signed Release
# files, and each downloaded file against the hashes of those indexes. dpkg-source then unpacks
# the package and applies Debian's patches.
#
# Cache: ${XDG_CACHE_HOME:-~/.cache}/gorvendal/sources/, one folder per package and version. Once
# a package has been fetched, later runs use that version without going to the network; --refresh
# (or GORVENDAL_REFRESH_SOURCES=1) asks the archive again and fetches a newer version if any.
set -euo pipefail

refresh=${GORVENDAL_REFRESH_SOURCES:-0}
if [ "${1:-}" = "--refresh" ]; then
    refresh=1
    shift
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [--refresh] PACKAGE..." >&2
    exit 2
fi

cache=${XDG_CACHE_HOME:-$HOME/.cache}/gorvendal/sources
apt_dir=$cache/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" \
    "$apt_dir/preferences.d"

# One run at a time per cache: apt's own locks would make a second run fail instead of wait.
exec 9>"$cache/.lock"
flock 9

apt_options=(
    -o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::Etc::PreferencesParts="$apt_dir/preferences.d"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
)
if [ "$(id -u)" -eq 0 ]; then
    # The cache lies in root's home, which apt's download user cannot enter.
    apt_options+=(-o APT::Sandbox::User=root)
fi

# Writes the private deb-src entries: every enabled Debian entry of the system's configuration,
# deb822 (*.sources) or one-line (*.list), turned into its source counterpart. Falls back to the
# main archive with Debian's keyring when the system has none.
write_source_entries() {
    local out=$apt_dir/sources.list.d/debian-src.sources
    local tmp=$out.new
    : >"$tmp"
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk '
            function flush() {
                if (stanza != "" && types ~ /(^| )deb( |$)/ && uris ~ /debian/ && enabled != "no")
                    printf "%s\n", stanza
                stanza = ""; types = ""; uris = ""; enabled = ""
            }
            /^[ \t]*$/ { flush(); next }
            /^#/ { next }
            {
                line = $0
                if (tolower($1) == "types:") { types = substr(line, index(line, ":") + 1); line = "Types: deb-src" }
                else if (tolower($1) == "uris:") { uris = line }
                else if (tolower($1) == "enabled:") { enabled = tolower($2) }
                stanza = stanza line "\n"
            }
            END { flush() }
        ' "$file" >>"$tmp"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print }' "$file" \
            >>"$apt_dir/sources.list.d/debian-src-lines.list.new"
    done
    if [ -f "$apt_dir/sources.list.d/debian-src-lines.list.new" ]; then
        mv "$apt_dir/sources.list.d/debian-src-lines.list.new" \
            "$apt_dir/sources.list.d/debian-src-lines.list"
    fi
    if [ ! -s "$tmp" ] && [ ! -s "$apt_dir/sources.list.d/debian-src-lines.list" ]; then
        cat >"$tmp" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    fi
    mv "$tmp" "$out"
}

updated=0
update_indexes() {
    [ "$updated" -eq 1 ] && return
    write_source_entries
    echo "fetch-sources: updating the private source indexes" >&2
    if ! apt-get "${apt_options[@]}" -qq update >&2; then
        echo "fetch-sources: apt-get update failed" >&2
        exit 1
    fi
    updated=1
}

# The version that apt would fetch now for PACKAGE, from the name of its .dsc file.
current_version() {
    local dsc
    dsc=$(apt-get "${apt_options[@]}" -qq source --print-uris "$1" 2>/dev/null |
        awk '{ gsub(/\x27/, "", $2) } $2 ~ /\.dsc$/ { print $2; exit }')
    if [ -z "$dsc" ]; then
        echo "fetch-sources: no source package $1 in the archive" >&2
        exit 1
    fi
    dsc=${dsc%.dsc}
    echo "${dsc#*_}"
}

for package in "$@"; do
    version=""
    if [ "$refresh" -eq 0 ] && [ -f "$cache/$package.version" ]; then
        version=$(cat "$cache/$package.version")
        [ -f "$cache/${package}_$version/.unpacked" ] || version=""
    fi
    if [ -z "$version" ]; then
        update_indexes
        version=$(current_version "$package")
    fi
    dir=$cache/${package}_$version
    if [ ! -f "$dir/.unpacked" ]; then
        echo "fetch-sources: fetching $package $version" >&2
        rm -rf "$dir"
        mkdir -p "$dir"
        update_indexes
        # apt checks every file it downloads against the hashes of the signed indexes.
        (cd "$dir" && apt-get "${apt_options[@]}" -qq source --download-only "$package=$version" >&2)
        dsc=$(ls "$dir"/*.dsc)
        # dpkg-source checks the tarballs against the .dsc's hashes again; it may warn that it
        # has no keyring for the uploader's signature (apt has checked the .dsc's hash).
        dpkg-source -x "$dsc" "$dir/src" >&2
        touch "$dir/.unpacked"
    fi
    echo "$version" >"$cache/$package.version"
    echo "$dir/src"
done
