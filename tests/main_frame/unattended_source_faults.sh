#!/usr/bin/env bash
# The main program run unattended with its source under control on the LAN
# (the simulated source, harlo_simsource, on the simulated bench), where
# the first test of two goes wrong at the source: the source freezes (its
# process stopped, its connection left open) or ends during the test, or
# its output is never switched on. Each time the operator is told once what
# went wrong (which link stopped answering, or that the signal is too weak),
# the test ends aborted in every record (its output.dat line and its
# Test_summary record say so, and the record's note gives the whole message
# the operator was told, its lines joined), the second test does not start,
# and the run
# ends with exit code 1 well within its time-out. With the README's answer
# file, which answers no message, the run ends at the message, and the
# test's records are complete before it. A signal (SIGTERM, or SIGINT two or
# three times) that comes while the end of a test waits on a frozen source
# records that test as the signal's end, aborted: the end never learned
# whether the source was still there, and no record vouches for it.
set -euo pipefail
program=$1 simsource=$2 demo=$3
source "$(dirname "$0")/demo_folder.sh"
unattended_work stop_source

# run NAME SIGNAL OUTPUT-ON EXPECTED-TEXT ANSWERED NOTE: the source gets
# SIGNAL (none when empty) once the first test has begun; each group
# switches its output on when OUTPUT-ON is yes; the program must tell a
# message holding the line EXPECTED-TEXT once, answered when ANSWERED is
# yes, else with the README's answer file, which answers nothing; the first
# test's records say that it was aborted, and its note gives NOTE, the
# whole message on one line (PORT stands for the source's port in both).
run() {
    local name=$1 signal=$2 output_on=$3 expected=$4 answered=$5 note=$6
    local folder="$work/$name" answers
    answers=$(prompt_answers "$demo" "$answered" $'Ok\nOk\nOk\nOk\n')
    demo_folder "$folder" "$demo" "$answers" 's/^Default duration = .*/Default duration = 0.1\r/' \
        's/^Interface method = .*/Interface method = 5\r/'
    # Two groups, each switching the source's output on for its test, or not.
    if [ "$output_on" = yes ]; then
        printf '2,0\r\nVOLT 230\r\nOUTP 1\r\n2,0\r\nVOLT 230\r\nOUTP 1\r\n0\r\n' >"$HARLO_HOME/commands.lst"
    else
        printf '1,0\r\nVOLT 230\r\n1,0\r\nVOLT 230\r\n0\r\n' >"$HARLO_HOME/commands.lst"
    fi

    local port
    start_source "$name" || return 0

    local status=0
    timeout 200 "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" &
    local program_pid=$!
    local first="$HARLO_HOME/data_files/HARLOL_H-000001.harlo_data"
    if [ -n "$signal" ]; then
        while [ ! -e "$first" ] && kill -0 "$program_pid" 2>/dev/null; do sleep 0.1; done
        kill "-$signal" "$source_pid"
    fi
    wait "$program_pid" || status=$?
    end_source

    local told ends= verdicts
    # Each message is echoed as it is shown, and once more when nobody
    # answers it.
    told=$(grep -cF "${expected//PORT/$port}" "$folder/stderr" || true)
    [ "$answered" = yes ] || told=$((told - $(grep -c "^harlo: no answer for the prompt" "$folder/stderr" || true)))
    ends=$(output_dat_ends)
    verdicts=$(test_verdicts "$demo")
    if [ "$status" -ne 1 ]; then
        echo "$name: exit code $status, not 1"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$told" -ne 1 ]; then
        echo "$name: \"$expected\" was told $told times"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ -e "$HARLO_HOME/data_files/HARLOL_H-000002.harlo_data" ]; then
        echo "$name: the second test started"; failures=$((failures + 1))
    elif [ "$ends" != "Aborted|" ]; then
        echo "$name: output.dat lines end: [$ends]"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$verdicts" != "Test 1 (harmonics): Aborted, No verdict: the test was aborted. ${note//PORT/$port}, source ${verdicts##*, source }" ]
    then
        echo "$name: the test's record says: $verdicts"; failures=$((failures + 1))
    fi
}

# unread_at PORT: the bytes that the server's end of the established
# connection on local PORT has received and not read (0 when none, or no
# such connection).
unread_at() {
    local port queue total=0
    port=$(printf '%04X' "$1")
    for queue in $(awk -v port="$port" '$2 ~ ":" port "$" && $4 == "01" { split($5, q, ":"); print q[2] }' \
        /proc/net/tcp); do
        total=$((total + 16#$queue))
    done
    echo "$total"
}

# signal_in_the_end NAME SIGNAL TIMES: a test of 6 s, whose source freezes
# as the test begins, gets SIGNAL TIMES times (1 ms apart) once the test's
# end has sent the source more than the frozen source had left unread.
signal_in_the_end() {
    local name=$1 signal=$2 times=$3
    local folder="$work/$name"
    demo_folder "$folder" "$demo" "$(cat "$demo/prompt-answers.txt")" \
        's/^Default duration = .*/Default duration = 0.1\r/' 's/^Interface method = .*/Interface method = 5\r/'
    printf '2,0\r\nVOLT 230\r\nOUTP 1\r\n0\r\n' >"$HARLO_HOME/commands.lst"
    local port
    start_source "$name" || return 0

    env --default-signal=INT timeout 200 "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" &
    local program_pid=$!
    local first="$HARLO_HOME/data_files/HARLOL_H-000001.harlo_data"
    while [ ! -e "$first" ] && kill -0 "$program_pid" 2>/dev/null; do sleep 0.1; done
    kill -STOP "$source_pid"
    # What the test's start sent may still lie unread as the source stops.
    sleep 0.5
    local unread
    unread=$(unread_at "$port")
    while [ "$(unread_at "$port")" -eq "$unread" ] && kill -0 "$program_pid" 2>/dev/null; do sleep 0.1; done
    local sent
    for sent in $(seq "$times"); do
        [ "$sent" -eq 1 ] || sleep 0.001
        pkill "-$signal" -P "$program_pid" -x HARLOL 2>/dev/null || true
    done
    local status=0
    wait "$program_pid" || status=$?
    end_source

    local number told verdicts ends
    number=$(kill -l "$signal")
    told="HARLOL: ended by SIG$signal; test 1 was ending and is recorded as aborted."
    verdicts=$(test_verdicts "$demo")
    ends=$(output_dat_ends)
    if [ "$status" -ne $((128 + number)) ]; then
        echo "$name: exit code $status, not $((128 + number))"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$(grep -c '^HARLOL: ended by ' "$folder/stderr")" -ne 1 ] || ! grep -qxF "$told" "$folder/stderr"; then
        echo "$name: not told once: $told"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$ends" != "Aborted|" ]; then
        echo "$name: output.dat lines end: [$ends]"; failures=$((failures + 1))
    elif [[ "$verdicts" != "Test 1 (harmonics): Aborted, No verdict: the test was aborted., source "* ]]; then
        echo "$name: the test's record says: $verdicts"; failures=$((failures + 1))
    fi
}

lost="The link to the source at IP address 127.0.0.1, port PORT stopped answering."
# A frozen source leaves its connection open and answers nothing; an ended
# one closes it, and the next command finds it gone.
silent="Source control failure.  Please check. $lost"
closed="E1002 Wrong protocol or connection state for the requested transaction. $lost"
run frozen STOP yes "$lost" yes "$silent"
run ended KILL yes "$lost" yes "$closed"
run output-off "" no "$weak_signal" yes "$weak_signal"
run ended-unanswered KILL yes "$lost" no "$closed"
run output-off-unanswered "" no "$weak_signal" no "$weak_signal"
signal_in_the_end frozen-end-term TERM 1
signal_in_the_end frozen-end-int-twice INT 2
signal_in_the_end frozen-end-int-thrice INT 3
[ "$failures" -eq 0 ]
