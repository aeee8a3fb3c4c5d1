# The Debian packages the project needs, by what they are for, and the one way the scripts
# install them. Sourced by scripts/setup.sh, the build scripts, bench/run.sh and
# tests/package/run.sh.

# Building the game, the runner, the relay and the artwork, and playing: the compiler, CMake,
# SDL2, SDL2_ttf, the font, Boost's headers (Asio and Beast: online play's WebSocket) and
# OpenSSL's (wss:// and the relay's TLS).
GORVENDAL_PLAY_PACKAGES=(
    build-essential cmake pkg-config
    libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
    libboost1.81-dev libssl-dev
)
# The tests: GoogleTest, the sanitizers and libFuzzer (clang), the real window under Xvfb driven
# by xdotool and compared with ImageMagick, the desktop entry's validator, and the TLS test's
# self-signed certificate (openssl) and https:// client (curl).
GORVENDAL_TEST_PACKAGES=(
    libgtest-dev libgmock-dev
    clang libclang-rt-14-dev
    xvfb xdotool x11-utils imagemagick desktop-file-utils
    openssl curl
)
# The benchmarks.
GORVENDAL_BENCH_PACKAGES=(libbenchmark-dev)
# Building and checking the Debian package.
GORVENDAL_PACKAGING_PACKAGES=(debhelper dpkg-dev fakeroot lintian)

# gorvendal_missing_packages PACKAGE...: those of them that are not installed, one a line.
gorvendal_missing_packages() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"
        then
            echo "$package"
        fi
    done
}

# gorvendal_install_packages PACKAGE...: installs those that are missing with apt-get (through
# sudo when not root), saying which on standard error. Fails when they cannot be installed.
gorvendal_install_packages() {
    local missing=()
    mapfile -t missing < <(gorvendal_missing_packages "$@")
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}" >&2
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    local start=$SECONDS status=0
    $sudo apt-get update -qq &&
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >/dev/null || status=$?
    echo "Installing took $((SECONDS - start)) s" >&2
    return "$status"
}
