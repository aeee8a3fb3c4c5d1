#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test, in stages: the normal build
# (build/) and its tests; the web page in headless Chromium (build-web/, tests/web/run.sh); the
# sanitizer build (build-asan/: AddressSanitizer with leak detection and
# UndefinedBehaviorSanitizer, the soak of 100,000 frames and the real window's tests among its
# tests); the real window's tests built with ThreadSanitizer (build-tsan/); the Windows build
# (build-win/) with its tests under wine; a short run of every fuzzer (fuzz/run.sh); the Debian
# package built, installed, played and removed (tests/package/run.sh).
#
# A stage that cannot run here is skipped with a line saying why, and a skipped stage fails the
# run, unless it is named in GORVENDAL_SKIP (for example GORVENDAL_SKIP=web,windows): those
# stages are not run at all. The run ends with a line per stage (passed, failed, skipped and
# why, and how long it took), then the last line sums up: `N passed, N failed, N skipped` (the
# tests; a stage skipped without leave counts as a failure, one GORVENDAL_SKIP names as one
# skipped). The status is 0 only when nothing failed.
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
log_dir=$(mktemp -d)
trap 'rm -rf "$log_dir"' EXIT

# The run's totals, and a line per stage.
passed=0
failed=0
skipped=0
stage_lines=()
stages_run=()

# What the stage being run found: it adds to these, and calls skip_stage when it cannot run.
stage_passed=0
stage_failed=0
stage_skipped=0
stage_skip_reason=""
skip_stage() {
    stage_skip_reason=${*:-it did not say why}
    echo "test.sh: $stage_name cannot run here: $*"
}

# True when GORVENDAL_SKIP names the stage.
skip_allowed() {
    [[ ",${GORVENDAL_SKIP:-}," == *",$1,"* ]]
}

# stage NAME COMMAND...: runs one stage (COMMAND, usually a function below) and notes its
# result. A stage that GORVENDAL_SKIP names is not run.
stage() {
    stage_name=$1
    shift
    stages_run+=("$stage_name")
    stage_passed=0
    stage_failed=0
    stage_skipped=0
    stage_skip_reason=""
    local result
    if skip_allowed "$stage_name"; then
        result="skipped (GORVENDAL_SKIP names it)"
        skipped=$((skipped + 1))
    else
        echo "test.sh: stage $stage_name"
        local start=$SECONDS
        "$@"
        local took=$((SECONDS - start))
        took="$((took / 60)) min $((took % 60)) s"
        echo "test.sh: stage $stage_name took $took"
        local counts="$stage_passed passed, $stage_failed failed, $stage_skipped skipped"
        if [ "$stage_failed" -gt 0 ]; then
            result="FAILED ($counts)"
        elif [ -n "$stage_skip_reason" ]; then
            result="SKIPPED, which fails the run: $stage_skip_reason"
            result+=" (GORVENDAL_SKIP=$stage_name allows it)"
            stage_failed=1
        elif [ "$stage_passed" -eq 0 ]; then
            result="FAILED: it ran no test"
            stage_failed=1
        else
            result="passed ($counts)"
        fi
        result+=", in $took"
    fi
    passed=$((passed + stage_passed))
    failed=$((failed + stage_failed))
    skipped=$((skipped + stage_skipped))
    stage_lines+=("$(printf '%-11s %s' "$stage_name:" "$result")")
}

# Adds up the counts of a ctest run from its log. ctest counts a skipped test (GTEST_SKIP, a
# script's skip status) among the passed ones and lists it as "(Skipped)" among the tests that
# did not run; a test that could not be started is "(Not Run)" among the failed ones.
count_ctest() {
    local summary
    summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
    if [ -z "$summary" ]; then
        stage_failed=$((stage_failed + 1))  # ctest itself did not run
        return
    fi
    local bad total skips
    bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")
    skips=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$1")
    stage_passed=$((stage_passed + total - bad - skips))
    stage_failed=$((stage_failed + bad))
    stage_skipped=$((stage_skipped + skips))
}

# The sanitizer builds' debugging information: line tables only (-g1), a fifth less compile time
# than RelWithDebInfo's -g and objects less than half the size to link, and a report still names
# the file and line of every frame. The optimisation stays -O2: -O1 brings false warnings of its
# own (a vector's resize seen as a write of 2^64 bytes), which the build takes as errors.
sanitizer_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

# The normal build and its tests.
normal_stage() {
    if "$root/scripts/setup.sh" -DGORVENDAL_WERROR=ON; then
        ctest --test-dir "$root/build" --output-on-failure -j "$jobs" | tee "$log_dir/normal.log"
        count_ctest "$log_dir/normal.log"
    else
        echo "test.sh: the build failed" >&2
        stage_failed=$((stage_failed + 1))
    fi
}

# The game in a web page, in headless Chromium, against the runner of the normal build
# (tests/web/run.sh: status 77 when it cannot run here).
web_stage() {
    "$root/tests/web/run.sh" | tee "$log_dir/web.log"
    local status=${PIPESTATUS[0]}
    stage_passed=$(grep -c '^web: pass:' "$log_dir/web.log")
    stage_failed=$(grep -c '^web: FAIL:' "$log_dir/web.log")
    if [ "$status" -eq 77 ]; then
        skip_stage "$(sed -n 's/^web: skipped: //p' "$log_dir/web.log" | tail -n 1)"
    elif [ "$status" -ne 0 ] && [ "$stage_failed" -eq 0 ]; then
        stage_failed=1  # the test ended before saying why
    fi
}

# The same tests under the sanitizers (build-asan/: AddressSanitizer with leak detection and
# UndefinedBehaviorSanitizer), but the checks of the generated files and of the installation,
# which test no code of the game's own. The real window's tests (and the recording watched in a
# window among them) run in a second pass without leak detection: the system's D-Bus library,
# which SDL opens, keeps memory until the process ends; the headless tests check the game's own
# leaks.
sanitizer_stage() {
    if cmake -S "$root" -B "$root/build-asan" "${sanitizer_flags[@]}" \
            -DGORVENDAL_SANITIZE=address,undefined -DGORVENDAL_BENCH=OFF -DGORVENDAL_WERROR=ON \
            >/dev/null &&
        cmake --build "$root/build-asan" -j "$jobs" >"$log_dir/asan-build.log" 2>&1; then
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" \
            -E '^(e2e_|install_test|assets_test|Generated(Pictures|Sounds)\.)' |
            tee "$log_dir/asan.log"
        count_ctest "$log_dir/asan.log"
        GORVENDAL_E2E_SANITIZED=1 ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
            UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" -R '^e2e_' |
            tee "$log_dir/asan-window.log"
        count_ctest "$log_dir/asan-window.log"
    else
        tail -n 40 "$log_dir/asan-build.log" >&2
        echo "test.sh: the sanitizer build failed" >&2
        stage_failed=$((stage_failed + 1))
    fi
}

# The real window's tests built with ThreadSanitizer (build-tsan/), with SDL's disk audio driver
# and again with its dummy one, so that the audio thread is checked against the game's while
# sounds play (and the rendering threads of the system's OpenGL, when it has any, against the
# presenting one); with the audio test of the running device. A race ends the game at once. The
# computer's window test is left to the other stages: it adds no thread (the computer plays on
# the game's thread, between frames), and it replays its whole recording again and again to
# know where the game stands, which the instrumented runner makes ten times slower. Only what
# these tests run is built (the test programs not built are left out of ctest's list).
threads_stage() {
    if cmake -S "$root" -B "$root/build-tsan" "${sanitizer_flags[@]}" \
            -DGORVENDAL_SANITIZE=thread -DGORVENDAL_BENCH=OFF -DGORVENDAL_WERROR=ON \
            >/dev/null &&
        cmake --build "$root/build-tsan" -j "$jobs" --target gorvendal gorvendal-replay \
            game_assets gorvendal_tests gorvendal-xclose gorvendal-wavecheck \
            >"$log_dir/tsan-build.log" 2>&1; then
        local driver
        for driver in disk dummy; do
            # The sound checks read the disk driver's file: with the dummy driver only the
            # pictures are compared.
            local tests='^(e2e_(play|window|record|sound_forms)_test$|SdlAudio)'
            [ "$driver" = dummy ] && tests='^e2e_(play|window|record)_test$'
            GORVENDAL_E2E_AUDIO=$driver GORVENDAL_E2E_SANITIZED=1 \
                TSAN_OPTIONS=halt_on_error=1:abort_on_error=1 \
                ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" -R "$tests" |
                tee "$log_dir/tsan-$driver.log"
            count_ctest "$log_dir/tsan-$driver.log"
        done
    else
        tail -n 40 "$log_dir/tsan-build.log" >&2
        echo "test.sh: the ThreadSanitizer build failed" >&2
        stage_failed=$((stage_failed + 1))
    fi
}

# The Windows build (build-win/: cross-built with mingw-w64) and its tests under wine, against
# the Linux build of the first stage (scripts/build-windows.sh: status 3 when it cannot run
# here).
windows_stage() {
    local status=0
    "$root/scripts/build-windows.sh" -DGORVENDAL_WERROR=ON >"$log_dir/windows-build.log" 2>&1 ||
        status=$?
    if [ "$status" -eq 3 ]; then
        skip_stage "$(sed -n 's/^build-windows: cannot run here: //p' \
            "$log_dir/windows-build.log" | tail -n 1)"
    elif [ "$status" -ne 0 ]; then
        tail -n 40 "$log_dir/windows-build.log" >&2
        echo "test.sh: the Windows build failed" >&2
        stage_failed=$((stage_failed + 1))
    elif cmake -S "$root/tests/windows" -B "$root/build-win/tests" \
            -DWINDOWS_GAME_DIR="$root/build-win/game" -DLINUX_GAME_DIR="$root/build/game" \
            >/dev/null; then
        # One at a time: they share one wine prefix, and wine starts many processes.
        ctest --test-dir "$root/build-win/tests" --output-on-failure | tee "$log_dir/windows.log"
        count_ctest "$log_dir/windows.log"
    else
        echo "test.sh: the Windows tests could not be configured" >&2
        stage_failed=$((stage_failed + 1))
    fi
}

# A minute of fuzzing in all: every target for 12 seconds.
fuzzing_stage() {
    if ! command -v clang++ >/dev/null; then
        skip_stage "clang++ is not installed"
        return
    fi
    # Its complaints (a target not built, a build that failed) come on standard error: they are
    # counted with its findings.
    "$root/fuzz/run.sh" 12 2>&1 | tee "$log_dir/fuzz.log"
    local status=${PIPESTATUS[0]}
    stage_passed=$(grep -c ': nothing found$' "$log_dir/fuzz.log")
    stage_failed=$(grep -c '^fuzz_.*\(FOUND\|no such target\)' "$log_dir/fuzz.log")
    if [ "$status" -ne 0 ] && [ "$stage_failed" -eq 0 ]; then
        stage_failed=1  # the fuzzers were not built, or the run failed before any target
    fi
}

# The Debian package: built, checked, installed, played, removed (tests/package/run.sh: status
# 77 when it cannot run here).
package_stage() {
    "$root/tests/package/run.sh" | tee "$log_dir/package.log"
    case ${PIPESTATUS[0]} in
        0) stage_passed=1 ;;
        77) skip_stage "$(sed -n 's/^package: SKIPPED: //p' "$log_dir/package.log" | tail -n 1)" ;;
        *) stage_failed=1 ;;
    esac
}

stage normal normal_stage
stage web web_stage
stage sanitizers sanitizer_stage
stage threads threads_stage
stage windows windows_stage
stage fuzzing fuzzing_stage
stage package package_stage

# A name in GORVENDAL_SKIP that is no stage's would let a stage run that was meant to be left
# out, or hide a typing error: it is told, and fails the run.
IFS=, read -r -a allowed <<<"${GORVENDAL_SKIP:-}"
for name in "${allowed[@]}"; do
    if [ -n "$name" ] && [[ " ${stages_run[*]} " != *" $name "* ]]; then
        stage_lines+=("GORVENDAL_SKIP names no stage: '$name' (the stages: ${stages_run[*]})")
        failed=$((failed + 1))
    fi
done

echo "test.sh: the stages"
printf '  %s\n' "${stage_lines[@]}"
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
