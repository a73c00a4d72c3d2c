#!/usr/bin/env bash
# The main program where no one can see its windows, without scripted
# prompts: on the offscreen platform its first message box (here the one for
# the missing card file) goes to standard error and ends the program instead
# of waiting unseen, and so does the setup form of a new test that a start
# without a setup file opens; with no display at all it says so and ends
# instead of Qt's abort. All end with exit code 1, as a start-up that
# stopped.
set -uo pipefail
program=$1 demo=$2
source "$(dirname "$0")/demo_folder.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program_folders "$work"
unset HARLO_PROMPT HARLO_PROMPT_SCRIPT XDG_SESSION_TYPE

failures=0
# expect WHAT CODE PATTERN [VARIABLE=VALUE...]: runs the program with the
# environment changed so; its exit code must be CODE and its standard error
# must match PATTERN.
expect() {
    local what=$1 expected=$2 pattern=$3 code=0
    shift 3
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 60 "$program" >/dev/null 2>"$work/err" \
        </dev/null || code=$?
    if [ "$code" -ne "$expected" ] || ! grep -Eq "$pattern" "$work/err"; then
        echo "$what: exit code $code (expected $expected), standard error:"
        cat "$work/err"
        failures=$((failures + 1))
    fi
}

expect "offscreen" 1 "cardtype\.txt" QT_QPA_PLATFORM=offscreen
grep -q "cannot be answered on the offscreen platform" "$work/err" \
    || { echo "offscreen: the end is not explained:"; cat "$work/err"; failures=$((failures + 1)); }
# A program folder ready for a test, on the demonstration's simulated card.
make_program_folders && demo_card "$demo"
expect "offscreen without a setup file" 1 'the window "HARLOL" waits for an operator, who cannot answer it on the offscreen platform' QT_QPA_PLATFORM=offscreen
expect "no display" 1 "no display can be opened"
expect "a display that is not there" 1 "no display can be opened" QT_QPA_PLATFORM=xcb DISPLAY=:4711
[ "$failures" -eq 0 ]
