#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test: the normal build (build/),
# then the web page in headless Chromium (build-web/, tests/web/run.sh), then the sanitizer
# build (build-asan/: AddressSanitizer with leak detection and UndefinedBehaviorSanitizer, the
# soak of 100,000 frames among its tests), then the Windows build (build-win/) with its tests
# under wine, then a short run of every fuzzer (fuzz/run.sh, when clang is installed), then the
# Debian package built, installed, played and removed (tests/package/run.sh, where it can be).
# The last line sums them up.
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
passed=0
failed=0

# Adds up the counts of a ctest run from its summary line.
count_ctest() {
    local summary
    summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
    if [ -z "$summary" ]; then
        failed=$((failed + 1))  # ctest itself did not run
        return
    fi
    local bad total
    bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
}
log_dir=$(mktemp -d)
trap 'rm -rf "$log_dir"' EXIT

# The normal build and its tests.
if "$root/scripts/setup.sh" -DGORVENDAL_WERROR=ON; then
    ctest --test-dir "$root/build" --output-on-failure -j "$jobs" | tee "$log_dir/normal.log"
    count_ctest "$log_dir/normal.log"
else
    echo "test.sh: the build failed" >&2
    failed=$((failed + 1))
fi

# The game in a web page, in headless Chromium, against the runner of the normal build
# (tests/web/run.sh); skipped with a line of its own where emscripten or Chromium cannot be
# installed.
echo "test.sh: the web page in headless Chromium (build-web)"
"$root/tests/web/run.sh" | tee "$log_dir/web.log"
web_status=${PIPESTATUS[0]}
web_passed=$(grep -c '^web: pass:' "$log_dir/web.log")
web_failed=$(grep -c '^web: FAIL:' "$log_dir/web.log")
if [ "$web_status" -ne 0 ] && [ "$web_failed" -eq 0 ]; then
    web_failed=1  # the test ended before saying why
fi
passed=$((passed + web_passed))
failed=$((failed + web_failed))

# The same tests under the sanitizers, but the real-window tests and the checks of the
# generated files and of the installation, which test no code of the game's own.
echo "test.sh: the sanitizer build (build-asan)"
if cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DGORVENDAL_SANITIZE=address,undefined -DGORVENDAL_BENCH=OFF -DGORVENDAL_WERROR=ON \
        >/dev/null &&
    cmake --build "$root/build-asan" -j "$jobs" >"$log_dir/asan-build.log" 2>&1; then
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" \
        -E '^(e2e_|install_test|assets_test|Generated(Pictures|Sounds)\.)' | tee "$log_dir/asan.log"
    count_ctest "$log_dir/asan.log"
else
    tail -n 40 "$log_dir/asan-build.log" >&2
    echo "test.sh: the sanitizer build failed" >&2
    failed=$((failed + 1))
fi

# The Windows build (build-win/: cross-built with mingw-w64) and its tests under wine, against
# the Linux build of the first step.
echo "test.sh: the Windows build (build-win)"
status=0
"$root/scripts/build-windows.sh" -DGORVENDAL_WERROR=ON >"$log_dir/windows-build.log" 2>&1 ||
    status=$?
if [ "$status" -eq 3 ]; then
    echo "test.sh: mingw-w64 or wine cannot be installed: no Windows build or tests"
elif [ "$status" -ne 0 ]; then
    tail -n 40 "$log_dir/windows-build.log" >&2
    echo "test.sh: the Windows build failed" >&2
    failed=$((failed + 1))
elif cmake -S "$root/tests/windows" -B "$root/build-win/tests" \
        -DWINDOWS_GAME_DIR="$root/build-win/game" -DLINUX_GAME_DIR="$root/build/game" >/dev/null; then
    # One at a time: they share one wine prefix, and wine starts many processes.
    ctest --test-dir "$root/build-win/tests" --output-on-failure | tee "$log_dir/windows.log"
    count_ctest "$log_dir/windows.log"
else
    echo "test.sh: the Windows tests could not be configured" >&2
    failed=$((failed + 1))
fi

# A minute of fuzzing in all: every target for 12 seconds.
if command -v clang++ >/dev/null; then
    echo "test.sh: fuzzing (build-fuzz)"
    # Its complaints (a target not built, a build that failed) come on standard error: they are
    # counted with its findings.
    "$root/fuzz/run.sh" 12 2>&1 | tee "$log_dir/fuzz.log"
    fuzz_status=${PIPESTATUS[0]}
    fuzz_passed=$(grep -c ': nothing found$' "$log_dir/fuzz.log")
    fuzz_failed=$(grep -c '^fuzz_.*\(FOUND\|no such target\)' "$log_dir/fuzz.log")
    if [ "$fuzz_status" -ne 0 ] && [ "$fuzz_failed" -eq 0 ]; then
        fuzz_failed=1  # the fuzzers were not built, or the run failed before any target
    fi
    passed=$((passed + fuzz_passed))
    failed=$((failed + fuzz_failed))
else
    echo "test.sh: clang++ is not installed: no fuzzing"
fi

# The Debian package: built, checked, installed, played, removed (tests/package/run.sh).
echo "test.sh: the Debian package"
"$root/tests/package/run.sh"
case $? in
    0) passed=$((passed + 1)) ;;
    77) ;;  # it said why it was skipped
    *) failed=$((failed + 1)) ;;
esac

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
