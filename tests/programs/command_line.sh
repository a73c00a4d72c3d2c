#!/usr/bin/env bash
# A program of the system answers --help and --version on standard output
# with exit code 0, and refuses an unknown option on standard error with
# exit code 2; all of it without a display, so no window may be opened. Its
# --help ends with the exit codes of every program, as README.md lists them;
# --version gives the system's one version.
set -uo pipefail
program=$1 version=$2 readme=$3
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HARLO_HOME="$work/home" HARLO_SYSTEM_DIR="$work/system" XDG_CONFIG_HOME="$work/config"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM HARLO_PROMPT HARLO_PROMPT_SCRIPT

failures=0
fail() { echo "$name $1"; failures=$((failures + 1)); }

# run ARGUMENTS...: the program's exit code in $code, its streams in out and err.
run() {
    code=0
    timeout 30 "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || code=$?
}

run --help
[ "$code" -eq 0 ] || fail "--help: exit code $code, not 0"
grep -qi "usage: $name" "$work/out" || fail "--help: no \"usage: $name\" line on standard output"
[ "$(wc -l <"$work/out")" -gt 3 ] || fail "--help: fewer than four lines"
[ ! -s "$work/err" ] || fail "--help: standard error holds: $(cat "$work/err")"
[ -e "$HARLO_HOME" ] && fail "--help: the program folder was prepared, so the program ran"
# The README's block of exit codes (indented by four blanks under its
# heading), and the lines of --help from "Exit codes:" on.
awk '/^## Exit codes/ { inside = 1; next } /^## / { inside = 0 }
     inside && /^    / { sub(/^    /, ""); print; block = 1; next } block { exit }' "$readme" >"$work/codes"
[ -s "$work/codes" ] || fail "README.md: no block of exit codes"
sed -n '/^Exit codes:$/,$p' "$work/out" >"$work/help-codes"
cmp -s "$work/codes" "$work/help-codes" || fail "--help: the exit codes differ from README.md's:
$(diff "$work/codes" "$work/help-codes")"

run --version
[ "$code" -eq 0 ] || fail "--version: exit code $code, not 0"
[ "$(cat "$work/out")" = "$name $version" ] || fail "--version: standard output is \"$(cat "$work/out")\", not \"$name $version\""
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "--version: not one line"
[ ! -s "$work/err" ] || fail "--version: standard error holds: $(cat "$work/err")"

run --no-such-option
[ "$code" -eq 2 ] || fail "--no-such-option: exit code $code, not 2"
grep -q -- "--no-such-option" "$work/err" || fail "--no-such-option: standard error does not name the option"
[ ! -s "$work/out" ] || fail "--no-such-option: standard output holds: $(cat "$work/out")"

[ "$failures" -eq 0 ] && echo "$name answers --help, --version and an unknown option"
[ "$failures" -eq 0 ]
