#!/usr/bin/env bash
# The main program run unattended, headless, on the simulated card, with six
# tests in one run: from its second test on its memory stays as it was,
# whatever each test took and gave back (the card's sampling task and its
# buffer above all). Its resident memory is read as each test's line comes
# to output.dat; after the sixth it is within 16 MiB of what it was after
# the second (a test that kept its task would add its buffer, 34 MiB).
set -euo pipefail
program=$1 demo=$2
source "$(dirname "$0")/demo_folder.sh"
unattended_work stop_program

folder="$work/six"
demo_folder "$folder" "$demo" "$(cat "$demo/prompt-answers.txt")" \
    's/^Default duration = .*/Default duration = 0.02\r/'
: >"$HARLO_HOME/commands.lst"
for _ in 1 2 3 4 5 6; do printf '1,0\r\nVOLT 230\r\n' >>"$HARLO_HOME/commands.lst"; done
printf '0\r\n' >>"$HARLO_HOME/commands.lst"

# The lines of output.dat so far.
lines() { if [ -e "$HARLO_HOME/output.dat" ]; then grep -c . "$HARLO_HOME/output.dat" || true; else echo 0; fi; }
# The program's resident memory in KiB.
resident() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0; }

# Started itself, not under a guard, so that $pid is the program's; the
# test's own time-out ends it should it hang, and stop_program then.
"$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" &
pid=$!
memory=()
for test in 1 2 3 4 5 6; do
    while [ "$(lines)" -lt "$test" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    memory+=("$(resident)")
done
status=0
wait "$pid" || status=$?
pid=

echo "resident memory after each test (KiB): ${memory[*]}"
if [ "$status" -ne 0 ]; then
    echo "exit code $status, not 0"; cat "$folder/stderr"; exit 1
elif [ "$(lines)" -ne 6 ] || [ "${memory[5]}" -eq 0 ]; then
    echo "the six tests did not all end while the program ran: $(lines) lines"; exit 1
elif [ $((memory[5] - memory[1])) -gt 16384 ]; then
    echo "the memory grew by $((memory[5] - memory[1])) KiB from the second test to the sixth"; exit 1
fi
