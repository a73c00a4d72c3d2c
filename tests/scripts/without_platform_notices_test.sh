#!/usr/bin/env bash
# ./run.sh shows its headless run of the main program without the notices
# that the offscreen platform gives on every start: those exact lines are
# left out, every other line of standard error is kept in its order, and
# standard output and the exit code are the program's. A program of the
# system, when one is given, shows only its own lines.
set -uo pipefail
filter=$1 run_script=$2 program=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset XDG_RUNTIME_DIR
failures=0
fail() { echo "$1"; failures=$((failures + 1)); }

# A stand-in for a program on the offscreen platform: the notices as Qt
# words them (the runtime folder's only when it has none), among lines of
# its own; the mode and owner of its runtime folder go to the file named by
# its first argument.
cat >"$work/program" <<'PROGRAM'
#!/usr/bin/env bash
[ -n "${XDG_RUNTIME_DIR:-}" ] && stat -c '%a %U %n' "$XDG_RUNTIME_DIR" >"$1"
[ -n "${XDG_RUNTIME_DIR:-}" ] || echo "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-$(id -un)'" >&2
echo "This plugin does not support propagateSizeHints()" >&2
echo "harlo: the data file cannot be written" >&2
echo "This plugin does not support raise()" >&2
echo "the run's own line"
echo "This plugin does not support raise() here" >&2
echo "QWidget::repaint: Recursive repaint detected" >&2
echo "This plugin does not support propagateSizeHints()" >&2
exit "${2:-0}"
PROGRAM
chmod +x "$work/program"

# run ARGUMENTS...: the filter over the stand-in; $code, out and err.
run() {
    code=0
    "$filter" "$work/program" "$@" >"$work/out" 2>"$work/err" </dev/null || code=$?
}

run "$work/runtime" 3
[ "$code" -eq 3 ] || fail "exit code $code, not the program's 3"
[ "$(cat "$work/out")" = "the run's own line" ] || fail "standard output: $(cat "$work/out")"
expected="harlo: the data file cannot be written
This plugin does not support raise() here
QWidget::repaint: Recursive repaint detected"
[ "$(cat "$work/err")" = "$expected" ] || fail "standard error holds:
$(cat "$work/err")
not only:
$expected"
read -r mode owner folder <"$work/runtime" || fail "the program had no runtime folder"
if [ "${mode:-}" != 700 ] || [ "${owner:-}" != "$(id -un)" ]; then
    fail "the runtime folder is mode ${mode:-none} of ${owner:-nobody}, not 700 of $(id -un)"
fi
[ -e "${folder:-}" ] && fail "the runtime folder $folder is left after the run"

# A runtime folder of the caller's (a desktop session's) is the program's,
# and stays.
mkdir -m 700 "$work/session"
XDG_RUNTIME_DIR="$work/session" run "$work/runtime"
[ "$(cut -d' ' -f3- "$work/runtime")" = "$work/session" ] || fail "the caller's runtime folder was not taken"
[ -d "$work/session" ] || fail "the caller's runtime folder was removed"

# A program that says nothing else on standard error ends as it ended.
cat >"$work/quiet" <<'PROGRAM'
#!/usr/bin/env bash
echo "This plugin does not support raise()" >&2
PROGRAM
chmod +x "$work/quiet"
code=0
"$filter" "$work/quiet" >"$work/out" 2>"$work/err" || code=$?
[ "$code" -eq 0 ] || fail "a program with notices alone: exit code $code, not 0"
[ ! -s "$work/err" ] || fail "a program with notices alone: standard error holds $(cat "$work/err")"

# ./run.sh starts the main program through the filter.
# shellcheck disable=SC2016 # the words of run.sh, not this script's
grep -q '^scripts/without_platform_notices.sh timeout [0-9]* "$program" ' "$run_script" \
    || fail "run.sh does not start the program through $(basename "$filter")"

# A program of the system, where its window is not seen: its line alone.
if [ -n "$program" ]; then
    code=0
    HARLO_HOME="$work/home" HARLO_SYSTEM_DIR="$work/system" XDG_CONFIG_HOME="$work/config" \
        QT_QPA_PLATFORM=offscreen timeout 60 "$filter" "$program" >"$work/out" 2>"$work/err" </dev/null || code=$?
    [ "$code" -eq 1 ] || fail "$(basename "$program"): exit code $code, not 1"
    grep -q '^harlo: the window ".*" waits for an operator' "$work/err" \
        || fail "$(basename "$program"): its own line is missing"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$(basename "$program"): standard error holds:
$(cat "$work/err")"
fi

[ "$failures" -eq 0 ] && echo "the offscreen platform's notices are left out, every other line is kept"
[ "$failures" -eq 0 ]
