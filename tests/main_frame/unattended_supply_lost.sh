#!/usr/bin/env bash
# The main program run unattended on the simulated bench: the simulated
# source (harlo_simsource) runs in the program folder with its output on,
# the setup has no source control, and the source's output goes off for
# three seconds in the middle of a test of a minute: a flicker test, one of
# three phases at 60 Hz, and a harmonics test. The test ends for want of a signal: the operator is told once,
# the run ends with exit code 1, and the test's record is aborted with a
# note that gives the message. Its data file, turned into text by the
# converter, holds each window the test kept once, in order, up to the
# window the supply went in (a flicker test of a minute keeps every window,
# and its supply note counts them all; a harmonics test spaces the windows
# it keeps).
set -euo pipefail
program=$1 simsource=$2 converter=$3 demo=$4
source "$(dirname "$0")/demo_folder.sh"
unattended_work stop_source

# switch_output COMMAND...: each command sent to the simulated source on
# $port by a client of its own, once the source has done the one before.
switch_output() {
    /usr/bin/python3 - "$port" "$@" <<'PYTHON'
import socket, sys
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10) as link:
    replies = link.makefile("r")
    for command in sys.argv[2:]:
        link.sendall(f"{command};*OPC?\n".encode())
        replies.readline()
PYTHON
}

# window_numbers FILE: the window numbers of a converted parameters file,
# one a line, its reference row (a flicker test's) left out.
window_numbers() {
    tail -n +2 "$1" | cut -f1 | tr -d ' ' | grep -v '^$' || true
}

# run NAME CATEGORY OFF-AFTER [LOAD-TYPE HERTZ]: a test of CATEGORY (single
# phase at 50 Hz unless the setup's load type and the mains frequency are
# given) whose source's output goes off OFF-AFTER seconds after its data
# file appears, and on again three seconds later.
run() {
    local name=$1 category=$2 off_after=$3 load_type=${4:-0} hertz=${5:-50} kind
    kind=$([ "$category" = 2 ] && echo flicker || echo harmonics)
    local folder="$work/$name"
    demo_folder "$folder" "$demo" $'Ok\nOk\nOk\n' 's/^Default duration = .*/Default duration = 1\r/' \
        "s/^Test catagory = .*/Test catagory = $category\r/" "s/^Load type = .*/Load type = $load_type\r/" \
        "s/^Freq = .*/Freq = $([ "$hertz" = 60 ] && echo 1 || echo 0)\r/"
    printf '1,0\r\nVOLT 230\r\n0\r\n' >"$HARLO_HOME/commands.lst"
    local port
    start_source "$name" --outputs "$([ "$load_type" = 0 ] && echo 1 || echo 3)" || return 0
    switch_output "VOLT:RANG 300" "VOLT 230;:FREQ $hertz" "OUTP 1"

    local status=0
    timeout 300 "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" &
    local program_pid=$!
    local data="$HARLO_HOME/data_files/HARLOL_$([ "$kind" = flicker ] && echo F || echo H)-000001.harlo_data"
    while [ ! -e "$data" ] && kill -0 "$program_pid" 2>/dev/null; do sleep 0.1; done
    sleep "$off_after"
    switch_output "OUTP 0"
    sleep 3
    switch_output "OUTP 1"
    wait "$program_pid" || status=$?
    end_source

    local verdicts told windows count
    verdicts=$(test_verdicts "$demo")
    told=$(grep -cF "[message] HARLOL: $weak_signal" "$folder/stderr" || true)
    if [ "$status" -ne 1 ]; then
        echo "$name: exit code $status, not 1"; cat "$folder/stderr"; failures=$((failures + 1)); return 0
    elif [ "$told" -ne 1 ]; then
        echo "$name: \"$weak_signal\" was told $told times"; cat "$folder/stderr"; failures=$((failures + 1)); return 0
    elif [[ "$verdicts" != "Test 1 ($kind): Aborted, "*"the test was aborted. $weak_signal"* ]]; then
        echo "$name: the test's record says: $verdicts"; failures=$((failures + 1)); return 0
    elif [[ "$(tr -d '\r' <"$HARLO_HOME/output.dat")" != *[[:space:]]Aborted ]]; then
        echo "$name: output.dat reads:"; cat "$HARLO_HOME/output.dat"; failures=$((failures + 1)); return 0
    fi

    timeout 120 "$converter" "$data" >/dev/null 2>"$folder/converter.stderr" || {
        echo "$name: the converter failed"; cat "$folder/converter.stderr"; failures=$((failures + 1)); return 0
    }
    # The parameters of each phase, a file each.
    local parameters
    for parameters in "$HARLO_HOME/ASCII_files/parameters/"*; do
        windows=$(window_numbers "$parameters")
        count=$(echo "$windows" | grep -c . || true)
        if [ "$count" -lt 4 ]; then
            echo "$name: $parameters holds $count windows"; failures=$((failures + 1))
        elif [ "$kind" = flicker ]; then
            # Every window from 1 to the last, once, in order; the supply
            # note counts as many.
            if [ "$windows" != "$(seq 1 "$count")" ]; then
                echo "$name: the windows of $parameters:" $windows; failures=$((failures + 1))
            elif [[ "$verdicts" == *"Supply voltage outside"* && "$verdicts" != *" of $count windows of phase"* ]]
            then
                echo "$name: the supply note does not count the file's $count windows: $verdicts"
                failures=$((failures + 1))
            fi
        elif ! echo "$windows" | sort -n -c -u 2>/dev/null || [ "$(echo "$windows" | tail -1)" -le 0 ]; then
            echo "$name: the windows of $parameters:" $windows; failures=$((failures + 1))
        fi
    done
    [ "$(ls "$HARLO_HOME/ASCII_files/parameters/" | wc -l)" -eq "$([ "$load_type" = 0 ] && echo 1 || echo 3)" ] || {
        echo "$name: the converter wrote these parameters:" "$HARLO_HOME/ASCII_files/parameters/"*
        failures=$((failures + 1))
    }
}

run flicker 2 35
run flicker-three-phases-60Hz 2 35 2 60
run harmonics 0 25
[ "$failures" -eq 0 ]
