#!/usr/bin/env bash
# The main program run unattended, headless, on the simulated card, with a
# flicker test of the inrush-current or the 24 x dmax procedure, whose end
# the operator's Stop makes in a test with an operator: "Completed" once the
# procedure has made its last step, else "Aborted". An unattended run has no
# operator, and nobody switches the equipment on for a step: the test ends
# at its set duration, recorded "Aborted" with no verdict as that Stop
# records it, its output.dat line marked "Aborted", and the run ends with
# exit code 1, as after any aborted test, standard error saying why. The two runs, which wait on the
# simulated card's clock, run side by side.
set -euo pipefail
program=$1 demo=$2
source "$(dirname "$0")/demo_folder.sh"
unattended_work

# start NAME PARAMS: a flicker test of 1.2 s after a countdown of 1 s with
# the setup's Test Params PARAMS, one command group; the program started in
# the background, its pid in NAME/pid.
start() {
    local name=$1 params=$2
    local folder="$work/$name"
    demo_folder "$folder" "$demo" "$(cat "$demo/prompt-answers.txt")" \
        's/^Test catagory = .*/Test catagory = 2\r/' "s/^Test Params = .*/Test Params = $params\\r/" \
        's/^Wait Time = .*/Wait Time = 1\r/' 's/^Default duration = .*/Default duration = 0.02\r/'
    printf '1,0\r\nVOLT 230\r\n0\r\n' >"$HARLO_HOME/commands.lst"
    # The guard only ends a test that runs on without end.
    timeout 150 "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" &
    echo $! >"$folder/pid"
}

# check NAME PROCEDURE: the run ended with 1, its test aborted with its
# line, and standard error says that PROCEDURE had steps left.
check() {
    local name=$1 procedure=$2
    local folder="$work/$name"
    program_folders "$folder"
    local status=0
    wait "$(cat "$folder/pid")" || status=$?
    local verdicts ends
    verdicts=$(test_verdicts "$demo")
    ends=$(output_dat_ends)
    if [ "$status" -ne 1 ]; then
        echo "$name: exit code $status, not 1"; cat "$folder/stderr"; return 1
    elif [ "$verdicts" != "Test 1 (flicker): Aborted, No verdict: the test was aborted., source N/A" ]; then
        echo "$name: the test's record says: $verdicts"; return 1
    elif [ "$(grep -c . "$HARLO_HOME/output.dat")" -ne 1 ] || [[ "$ends" != *"Aborted|" ]]; then
        echo "$name: output.dat lines end: [$ends]"; return 1
    elif ! grep -q "^HARLOL: test 1 is recorded as aborted: its $procedure procedure had not made its last step" \
        "$folder/stderr"; then
        echo "$name: standard error does not say why the test was aborted:"; cat "$folder/stderr"; return 1
    fi
}

start inrush 3
start dmax 4
check inrush inrush-current || failures=$((failures + 1))
check dmax "24 x dmax" || failures=$((failures + 1))
[ "$failures" -eq 0 ]
