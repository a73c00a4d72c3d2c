#!/usr/bin/env bash
# A program whose first window waits for an operator, started where no
# window is seen (the offscreen platform) and without arguments: it names
# that window on standard error and ends with exit code 1, as at a message
# nobody can answer, instead of waiting for ever.
set -uo pipefail
program=$1
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HARLO_HOME="$work/home" HARLO_SYSTEM_DIR="$work/system" XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=offscreen
unset HARLO_PROMPT HARLO_PROMPT_SCRIPT

code=0
timeout 60 "$program" >/dev/null 2>"$work/err" </dev/null || code=$?
if [ "$code" -ne 1 ] || ! grep -Eq "the window \".+\" waits for an operator, who cannot answer it on the offscreen platform" "$work/err"; then
    echo "$name: exit code $code (expected 1; 124 is a wait for ever), standard error:"
    cat "$work/err"
    exit 1
fi
echo "$name ends where its window is not seen: $(cat "$work/err")"
