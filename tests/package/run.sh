#!/usr/bin/env bash
# The Debian package, tested as a user has it: built with dpkg-buildpackage from a copy of the
# source tree (nothing is written into the tree), checked with lintian (no error, no warning
# that debian/ does not explain), installed into this machine with apt-get, played under Xvfb
# (installed_game.sh), its runner run on a scenario, its relay started from its systemd unit's
# command line and joined by two runners, then purged, after which no file of it may
# be left (the player's data folder, made in a scratch home, excepted).
#
# Usage: tests/package/run.sh
# Status: 0 when every check passed, 1 when one failed (the packaging tools that apt-get could
# not install included), 77 when packages cannot be installed on this machine: neither root nor
# sudo without a password, or no apt-get (the reason is printed).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/packages.sh"

skip() {
    echo "package: SKIPPED: $*"
    exit 77
}
fail() {
    echo "package: FAIL: $*"
    exit 1
}
pass() {
    echo "package: ok: $*"
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || skip "installing a package needs root or sudo without a password"
    sudo="sudo -n"
fi
command -v apt-get >/dev/null || skip "no apt-get to install the package with"
gorvendal_install_packages "${GORVENDAL_PACKAGING_PACKAGES[@]}" ||
    fail "apt-get could not install the packaging tools (${GORVENDAL_PACKAGING_PACKAGES[*]})"
command -v dpkg-buildpackage >/dev/null ||
    fail "dpkg-buildpackage is not there after installing the packaging tools"
if dpkg-query -W -f='${Status}' gorvendal 2>/dev/null | grep -q "install ok installed"; then
    fail "a gorvendal package is already installed on this machine: remove it first" \
        "(apt-get purge gorvendal)"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/gorvendal-package.XXXXXX")
chmod 755 "$work"  # apt reads the package as its own unprivileged user
installed=0
cleanup() {
    if [ "$installed" -eq 1 ]; then
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq gorvendal >/dev/null 2>&1
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A copy of the tree as it stands (the files git knows, and the new ones it does not ignore), so
# that the build leaves nothing in the tree and does not see its build folders.
tree="$work/gorvendal"
mkdir -p "$tree"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$tree"
else
    (cd "$root" && tar --exclude='./build*' --exclude='./obj-*' -cf - .) | tar -xf - -C "$tree"
fi

jobs=$(nproc 2>/dev/null || echo 2)
started=$SECONDS
(cd "$tree" && dpkg-buildpackage -us -uc -b -J"$jobs") >"$work/build.log" 2>&1 || {
    tail -n 30 "$work/build.log"
    fail "dpkg-buildpackage failed"
}
version=$(cd "$tree" && dpkg-parsechangelog -S Version)
deb="$work/gorvendal_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "dpkg-buildpackage made no $(basename "$deb")"
pass "dpkg-buildpackage made $(basename "$deb") in $((SECONDS - started)) s"
warnings=$(grep -c 'warning:' "$work/build.log")
[ "$warnings" -eq 0 ] || {
    grep -m 10 'warning:' "$work/build.log"
    fail "the package's build printed $warnings warnings"
}
grep -q -- '-DGORVENDAL_TESTS=OFF' "$work/build.log" || fail "the package's build built the tests"

# lintian: no error, and no warning that debian/ does not override with a reason.
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1
status=$?
cat "$work/lintian.log"
[ "$status" -eq 0 ] || fail "lintian found errors or warnings (status $status)"
pass "lintian: no error, no warning"

# What is in it.
dpkg-deb -c "$deb" >"$work/contents"
for path in ./usr/games/gorvendal ./usr/games/gorvendal-replay ./usr/games/gorvendal-relay \
    ./usr/lib/games/gorvendal/gorvendal ./usr/share/applications/gorvendal.desktop \
    ./usr/share/icons/hicolor/scalable/apps/gorvendal.svg \
    ./usr/share/man/man6/gorvendal.6.gz ./usr/share/man/man6/gorvendal-replay.6.gz \
    ./usr/share/man/man6/gorvendal-relay.6.gz ./lib/systemd/system/gorvendal-relay.service \
    ./usr/share/games/gorvendal/bitmaps/menu.bmp ./usr/share/games/gorvendal/waves/clic.wav \
    ./usr/share/doc/gorvendal/copyright; do
    grep -q " $path\( \|$\)" "$work/contents" || fail "the package lacks $path"
done
if grep -q '\.ttf$' "$work/contents"; then
    fail "the package carries a font: $(grep '\.ttf$' "$work/contents")"
fi
dpkg-deb -f "$deb" Depends | grep -q 'fonts-dejavu-core' ||
    fail "no dependency on fonts-dejavu-core"
pass "the commands, program, pictures, sounds, desktop entry, icon, manual pages and the relay's" \
    "unit are in it;" \
    "the font comes from fonts-dejavu-core"

# Installed as a user installs it.
(cd "$work" && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    "./$(basename "$deb")") >"$work/install.log" 2>&1 || {
    tail -n 20 "$work/install.log"
    fail "apt-get install ./$(basename "$deb") failed"
}
installed=1
dpkg -L gorvendal >"$work/files"
pass "apt-get install ./$(basename "$deb"): $(wc -l <"$work/files") paths"

# The installed game, played.
links="$work/installed"
mkdir -p "$links"
ln -s /usr/lib/games/gorvendal/gorvendal /usr/games/gorvendal-replay \
    /usr/share/games/gorvendal/bitmaps /usr/share/games/gorvendal/waves "$links/"
bash "$root/tests/package/installed_game.sh" "$links" "$root" || fail "the installed game"

# The installed runner on a scenario, in a folder of its own with the installed pictures and
# sounds: exactly the expected output.
scenario="$work/scenario"
mkdir -p "$scenario/sauv"
ln -s /usr/share/games/gorvendal/bitmaps /usr/share/games/gorvendal/waves "$scenario/"
(cd "$scenario" &&
    /usr/games/gorvendal-replay "$root/tests/scenarios/whole_game.txt" >out.txt 2>err.txt) ||
    fail "the installed gorvendal-replay failed: $(head -n 3 "$scenario/err.txt")"
cmp -s "$scenario/out.txt" "$root/tests/scenarios/whole_game.expected" ||
    fail "the installed gorvendal-replay's output differs from whole_game.expected"
[ ! -s "$scenario/err.txt" ] || fail "debugger output: $(head -n 3 "$scenario/err.txt")"
pass "the installed /usr/games/gorvendal-replay plays whole_game.txt as expected"

# The relay's unit: installed, neither enabled (no link to it from a target) nor started on
# installation (no start in the package's postinst); a user made for the service and a state
# folder. Its command line, read from the installed unit, runs the installed relay (as nobody,
# as the unit's dynamic user would, and on a free port of 127.0.0.1 rather than the unit's,
# whose options the last ones override), and two installed runners make a room and play a few
# frames through it, their recordings the same.
unit=$(grep -m 1 '/systemd/system/gorvendal-relay\.service$' "$work/files")
[ -n "$unit" ] && [ -f "$unit" ] || fail "the package has no gorvendal-relay.service unit"
enabled=$(find /etc/systemd -name gorvendal-relay.service 2>/dev/null)
[ -z "$enabled" ] || fail "the relay's unit is enabled on installation: $enabled"
! grep -q 'deb-systemd-invoke.*start' /var/lib/dpkg/info/gorvendal.postinst 2>/dev/null ||
    fail "the package's postinst starts the relay"
grep -qx 'DynamicUser=yes' "$unit" && grep -qx 'StateDirectory=gorvendal-relay' "$unit" ||
    fail "the unit has no user of its own or no state folder"
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
[[ "$exec_start" == /usr/games/gorvendal-relay\ * ]] ||
    fail "the unit's ExecStart is '$exec_start', not the installed relay"
online="$work/online"
mkdir -p "$online"
# shellcheck disable=SC2086  # the unit's command line is words
setpriv --reuid=nobody --regid=nogroup --clear-groups $exec_start --address 127.0.0.1 --port 0 \
    >"$online/relay.out" 2>"$online/relay.err" &
relay=$!
for _ in $(seq 50); do
    grep -q '^listening [0-9]' "$online/relay.out" && break
    sleep 0.1
done
relay_port=$(awk '/^listening /{print $2}' "$online/relay.out")
if [ -z "$relay_port" ]; then
    kill "$relay" 2>/dev/null
    fail "the unit's command line did not start the relay: $(head -n 3 "$online/relay.err")"
fi
printf 'frame 90\n' >"$online/script.txt"
for side in white black; do
    mkdir -p "$online/$side/sauv"
    ln -s /usr/share/games/gorvendal/bitmaps /usr/share/games/gorvendal/waves "$online/$side/"
done
(cd "$online/white" && timeout 60 /usr/games/gorvendal-replay --relay "127.0.0.1:$relay_port" \
    --room PACKAGE --seat white --create --record rec.txt ../script.txt >out.txt 2>err.txt) &
host=$!
(cd "$online/black" && for _ in $(seq 50); do
    grep -q '^room ' ../white/err.txt 2>/dev/null && break
    sleep 0.1
done && timeout 60 /usr/games/gorvendal-replay --relay "127.0.0.1:$relay_port" \
    --room PACKAGE --seat black --record rec.txt ../script.txt >out.txt 2>err.txt)
guest_status=$?
wait "$host"
host_status=$?
kill "$relay" 2>/dev/null
wait "$relay"
[ "$host_status" = 0 ] && [ "$guest_status" = 0 ] ||
    fail "the runners through the unit's relay: status $host_status and $guest_status:" \
        "$(tail -n 2 "$online/white/err.txt" "$online/black/err.txt")"
grep -q '^check ' "$online/white/rec.txt" &&
    cmp -s <(grep -v '^#' "$online/white/rec.txt") <(grep -v '^#' "$online/black/rec.txt") ||
    fail "the two runners' recordings differ, or hold no check"
pass "the relay's unit is neither enabled nor started; its ExecStart ($exec_start) runs the" \
    "installed relay, and two installed runners play through it"

# Purged: nothing of it is left.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq gorvendal \
    >"$work/purge.log" 2>&1 || {
    tail -n 20 "$work/purge.log"
    fail "apt-get purge gorvendal failed"
}
installed=0
! dpkg-query -W -f='${Status}' gorvendal 2>/dev/null | grep -q "installed" ||
    fail "gorvendal is still installed after the purge"
left=()
while IFS= read -r path; do
    # The folders shared with other packages stay; every file and every folder of its own goes.
    if [ -e "$path" ] || [ -L "$path" ]; then
        if [ ! -d "$path" ] || [[ "$path" == *gorvendal* ]]; then
            left+=("$path")
        fi
    fi
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "left after the purge: ${left[*]}"
pass "apt-get purge gorvendal: none of its $(wc -l <"$work/files") paths is left"

echo "package: every check passed"
