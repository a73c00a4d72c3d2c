#!/usr/bin/env bash
# The main program run unattended, headless, on the simulated card, and
# ended by a signal: SIGTERM (run.sh's time limit, a shutdown), SIGHUP or
# SIGINT in the middle of a test of one minute, SIGINT twice 5 ms apart,
# SIGINT three times 1 ms apart in a flicker test (whose blocks hold up the
# event loop), or SIGTERM before its first test. It ends at once with 128 and the signal's
# number, and says once on standard error which signal ended it and that
# the running test is recorded as aborted: the test's Test_summary record
# says "Aborted" and gives no verdict, the results tables are written, and
# output.dat holds its line with the values the test measured, ending with
# "Aborted"; a second signal cuts none of it. Before the first test
# nothing is recorded.
set -euo pipefail
program=$1 demo=$2
source "$(dirname "$0")/demo_folder.sh"
unattended_work stop_program

# wait_for FILE: until FILE exists or the program has ended.
wait_for() {
    while [ ! -e "$1" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
}

# wait_for_a_window KIND: until the first test's data file (H harmonics, F
# flicker) holds more than its header (a window is analysed), or the
# program has ended.
wait_for_a_window() {
    local file="$HARLO_HOME/data_files/HARLOL_$1-000001.harlo_data" header
    wait_for "$file"
    header=$(stat -c %s "$file")
    while [ "$(stat -c %s "$file")" -le "$header" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
}

# The frequency, current and 3rd, 5th and 7th harmonic of output.dat's line,
# rounded: those of the demonstration's load, which the test measured.
measured_values() {
    tr -d '\r' <"$HARLO_HOME/output.dat" \
        | awk -F'\t' '{ split($1, f, " +"); printf "%.1f %.1f %.1f %.1f %.1f", f[3], f[4], $4, $6, $8 }'
}

# run NAME SIGNAL NUMBER DURING-TEST [TIMES [APART [KIND]]]: SIGNAL (number
# NUMBER) is sent once a window of the first test is analysed when
# DURING-TEST is yes, else during the wait for the first command group;
# TIMES signals APART seconds apart (5 ms unless given: a terminal's Ctrl-C
# reaches a program twice under timeout), else one. KIND is harmonics (the
# demonstration's test) or flicker.
run() {
    local name=$1 signal=$2 number=$3 during=$4 times=${5:-1} apart=${6:-0.005} kind=${7:-harmonics}
    local folder="$work/$name" category=1 letter=H
    [ "$kind" = harmonics ] || { category=2; letter=F; }
    demo_folder "$folder" "$demo" "$(cat "$demo/prompt-answers.txt")" \
        's/^Default duration = .*/Default duration = 1\r/' "s/^Test catagory = .*/Test catagory = $category\r/"
    # A job that a script starts in the background has SIGINT ignored, and
    # a signal ignored at its start the program leaves ignored.
    env --default-signal=INT "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" &
    pid=$!
    if [ "$during" = yes ]; then
        wait_for_a_window "$letter"
    else
        wait_for "$HARLO_HOME/database/test_summary.db"
        sleep 1
    fi
    local sent
    for sent in $(seq "$times"); do
        [ "$sent" -eq 1 ] || sleep "$apart"
        kill "-$signal" "$pid" 2>/dev/null || true # one that ended at a signal is told below
    done
    # The guard only ends a program that goes on; the test would end by
    # itself a minute later, with another exit code.
    local waited=0
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 900 ]; do sleep 0.1; waited=$((waited + 1)); done
    kill -KILL "$pid" 2>/dev/null || true
    local status=0
    wait "$pid" || status=$?
    pid=

    local told verdicts tables ends values expected_told expected_verdicts expected_tables expected_ends \
        expected_values
    told=$(grep -c '^HARLOL: ended by ' "$folder/stderr" || true)
    verdicts=$(test_verdicts "$demo")
    tables=$(results_table_rows)
    ends=$(output_dat_ends)
    values=
    [ ! -e "$HARLO_HOME/output.dat" ] || values=$(measured_values)
    expected_values=
    if [ "$during" = yes ] && [ "$kind" = flicker ]; then
        values=
        expected_told="HARLOL: ended by SIG$signal; test 1 was running and is recorded as aborted."
        expected_verdicts="Test 1 (flicker): Aborted, No Pst evaluated: the test was aborted., source N/A"
        expected_tables="0 0 0"
        expected_ends=" 1            N/A           Aborted|"
    elif [ "$during" = yes ]; then
        expected_values="50.0 5.2 1.2 0.6 0.3"
        expected_told="HARLOL: ended by SIG$signal; test 1 was running and is recorded as aborted."
        expected_verdicts="Test 1 (harmonics): Aborted, No verdict: the test was aborted., source OK"
        expected_tables="39 9 39"
        expected_ends="Aborted|"
    else
        expected_told="HARLOL: ended by SIG$signal."
        expected_verdicts="No test after test 0 in $HARLO_HOME/database/test_summary.db."
        expected_tables="0 0 0"
        expected_ends=
    fi
    if [ "$status" -ne $((128 + number)) ]; then
        echo "$name: exit code $status, not $((128 + number))"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$told" -ne 1 ] || ! grep -qxF "$expected_told" "$folder/stderr"; then
        echo "$name: not told once: $expected_told"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$verdicts" != "$expected_verdicts" ]; then
        echo "$name: the test's record says: $verdicts"; failures=$((failures + 1))
    elif [ "$tables" != "$expected_tables" ]; then
        echo "$name: the results tables hold $tables rows, not $expected_tables"; failures=$((failures + 1))
    elif [ "$ends" != "$expected_ends" ]; then
        echo "$name: output.dat lines end: [$ends]"; failures=$((failures + 1))
    elif [ "$values" != "$expected_values" ]; then
        echo "$name: output.dat gives [$values], not the values measured [$expected_values]"
        failures=$((failures + 1))
    elif [ -e "$HARLO_HOME/data_files/HARLOL_H-000002.harlo_data" ]; then
        echo "$name: a second test started"; failures=$((failures + 1))
    fi
}

run term TERM 15 yes
run hup HUP 1 yes
run int INT 2 yes
for n in 1 2 3; do
    run "int-twice-$n" INT 2 yes 2
done
for n in 1 2 3 4 5; do
    run "flicker-int-thrice-$n" INT 2 yes 3 0.001 flicker
done
run term-before-test TERM 15 no
[ "$failures" -eq 0 ]
