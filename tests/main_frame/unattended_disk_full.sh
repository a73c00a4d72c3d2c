#!/usr/bin/env bash
# The main program run unattended while the disk of its data files fills:
# data_files is a tmpfs of 64 KiB, mounted in a user and mount namespace of
# the test's own. The first test of two stops as aborted with the message
# that its data file could not be written, its results line is added to
# output.dat, and the run ends with exit code 2 without starting the second
# test. Skipped (77) where no such namespace can be made.
set -euo pipefail
program=$1 demo=$2
unshare -rm true 2>/dev/null || { echo "no user and mount namespaces here"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HARLO_HOME="$work/home" HARLO_SYSTEM_DIR="$work/system" XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=offscreen HARLO_PROMPT=scripted HARLO_PROMPT_SCRIPT="$work/prompt-answers.txt"
mkdir -p "$HARLO_HOME/data_files" && mkdir -m 700 "$HARLO_SYSTEM_DIR"
printf 'MNI\r\n' >"$HARLO_HOME/cardtype.txt"
cp "$demo/simcard.ini" "$demo/commands.lst" "$HARLO_HOME/"
cp "$demo/HARLO calibration.dat" "$HARLO_SYSTEM_DIR/"
# The one prompt: the test's stop.
printf 'Ok\n' >"$HARLO_PROMPT_SCRIPT"
# No countdown, and a test of 6 s: 30 windows of 6792 bytes each outgrow the disk.
sed -e 's/^Wait Time = .*/Wait Time = 0\r/' -e 's/^Default duration = .*/Default duration = 0.1\r/' \
    "$demo/Steady_A.harlo_setup" >"$work/Steady_A.harlo_setup"

# Inside the namespace: the small disk, the program, and what the disk held
# at its end (the disk goes with the namespace).
inside='mount -t tmpfs -o size=64k tmpfs "$HARLO_HOME/data_files" || exit 77
status=0
"$@" || status=$?
ls "$HARLO_HOME/data_files" >"$HARLO_HOME/../data_files.txt"
exit $status'
status=0
timeout 300 unshare -rm bash -c "$inside" inside "$program" "$work/Steady_A.harlo_setup" 2>"$work/stderr" || status=$?
[ "$status" -ne 77 ] || { echo "no tmpfs can be mounted here"; exit 77; }
[ "$status" -eq 2 ] || { echo "exit code $status, not 2"; cat "$work/stderr"; exit 1; }
grep -q "The test was stopped: the file .*HARLOL_H-000001.harlo_data could not be written (is the disk full?)" \
    "$work/stderr" || { echo "the operator was not told"; cat "$work/stderr"; exit 1; }
lines=$(tr -d '\r' <"$HARLO_HOME/output.dat" | cut -c1-14 | tr -s ' ')
[ "$lines" = " 1 " ] || { echo "output.dat lines start: [$lines]"; exit 1; }
[ "$(cat "$work/data_files.txt")" = "HARLOL_H-000001.harlo_data" ] || {
    echo "data_files held: $(cat "$work/data_files.txt")"; exit 1; }
