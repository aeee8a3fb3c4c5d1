# Sourced by the shell tests that check several things and report every failure before they
# end: a scratch folder $work, removed when the test ends; fail MESSAGE, which reports a failure
# (under the case's name when the test sets $name) and lets the test go on; $failed, the exit
# status the test ends with (`exit $failed`).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL${name:+ [$name]}: $*"
    failed=1
}
