#!/usr/bin/env bash
# The main program run unattended, headless, on the simulated card, in an
# address space too small for all of its tests (ulimit -v). Whether a test
# finds the memory it needs or not, the program never crashes and never
# waits for ever: it ends with 0 when every test ran to its end, else with
# 1, the test that found no memory recorded as aborted with that reason
# (as it starts: it judged no source), and where too little is left to draw
# its windows again, saying so.
set -euo pipefail
program=$1 demo=$2
source "$(dirname "$0")/demo_folder.sh"
unattended_work

stopped="The test was stopped: there is not enough memory."
cannot="HARLOL: the program cannot go on: there is not enough memory to draw its windows."

# run KIB: the demonstration's two tests of 6 s in KIB kibibytes of address
# space.
run() {
    local kib=$1 folder="$work/$1" status=0
    demo_folder "$folder" "$demo" $'Ok\nOk\n' 's/^Default duration = .*/Default duration = 0.1\r/'
    (ulimit -v "$kib" && exec timeout 150 "$program" "$folder/setup.harlo_setup") 2>"$folder/stderr" || status=$?
    local verdicts
    verdicts=$(test_verdicts "$demo")
    echo "$kib KiB: exit code $status"
    echo "$verdicts"
    case $status in
    0)
        [ "$(echo "$verdicts" | grep -c ': Completed, ')" -eq 2 ] \
            || { echo "$kib KiB: ended with 0, but not every test ran to its end"; failures=$((failures + 1)); }
        ;;
    1)
        if ! echo "$verdicts" | grep -qxF "Test $(echo "$verdicts" | wc -l) (harmonics): Aborted, $stopped, source N/A"; then
            echo "$kib KiB: ended with 1, but its last test is not recorded as stopped for memory"
            cat "$folder/stderr"; failures=$((failures + 1))
        elif ! grep -qF "[message] HARLOL: $stopped" "$folder/stderr" && ! grep -qxF "$cannot" "$folder/stderr"; then
            echo "$kib KiB: ended with 1 without saying why"; cat "$folder/stderr"; failures=$((failures + 1))
        fi
        ;;
    *)
        echo "$kib KiB: ended with $status (a crash, a signal or a wait without end)"
        cat "$folder/stderr"; failures=$((failures + 1))
        ;;
    esac
}

for kib in 250000 300000 350000; do
    run "$kib"
done
[ "$failures" -eq 0 ]
