#!/usr/bin/env bash
# The main program run unattended, headless, on the simulated card, with the
# demonstration's setup made a Class C test with "Rated I(fund)": a file
# saved before any fixed-value run, whose rated current and power factor
# are 0 (none stored). The setup is taken over with the setup form's own
# 1.000 A and 1.000, its test runs to its end and is recorded with them, and
# the run ends with exit code 0. A file that stores them (0.5 A, 0.95) is
# tested and recorded with its own. A setup whose values are measured first
# (a measuring run of 2 s, its values accepted) is recorded with the load's
# fundamental current, 5 A, and its power factor, cos(10 degrees) times
# 5 / 5.18556 (the simulated card's load: 5 A at 10 degrees with 1.2, 0.6
# and 0.3 A of orders 3, 5 and 7). An answer to the offered values that the
# box does not take is refused, and ends the run.
set -euo pipefail
program=$1 demo=$2
source "$(dirname "$0")/demo_folder.sh"
unattended_work

# fixed_values: the rated current and power factor of phase A that the test
# database's one test was recorded with, as "current factor".
fixed_values() {
    /usr/bin/python3 - "$HARLO_HOME/database/test_summary.db" <<'PYTHON' 2>&1 || true
import sqlite3, sys
with sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True) as db:
    for current, factor in db.execute("SELECT fix_value11, fix_value21 FROM Test_summary"):
        print(f"{current:g} {factor:g}")
PYTHON
}

# run NAME CURRENT FACTOR RECORDED: the Class C setup with the stored rated
# current CURRENT and power factor FACTOR of each phase runs one test of
# 1.2 s, which ends completed and is recorded with RECORDED.
run() {
    local name=$1 current=$2 factor=$3 recorded=$4
    local folder="$work/$name"
    demo_folder "$folder" "$demo" "$(cat "$demo/prompt-answers.txt")" \
        's/^Harmonics class = .*/Harmonics class = 2\r/' 's/^Class C fixed = .*/Class C fixed = 1\r/' \
        's/^Default duration = .*/Default duration = 0.02\r/' \
        "s/^fixed value1(\([012]\))  = .*/fixed value1(\1)  = $current\r/" \
        "s/^fixed value2(\([012]\))  = .*/fixed value2(\1)  = $factor\r/"
    printf '1,0\r\nVOLT 230\r\n0\r\n' >"$HARLO_HOME/commands.lst"
    one_test_completed "$name" || return 1
    local values
    values=$(fixed_values)
    if [ "$values" != "$recorded" ]; then
        echo "$name: recorded with the rated current and power factor [$values], not [$recorded]"; return 1
    fi
}

# measured_folder NAME ANSWER: the folder NAME for the Class C setup whose
# rated values are measured in a run of 2 s before its test of 1.2 s, with
# ANSWER for the values offered; the first command group makes that run,
# the second the test.
measured_folder() {
    folder="$work/$1"
    demo_folder "$folder" "$demo" "$2" \
        's/^Harmonics class = .*/Harmonics class = 2\r/' 's/^Class C fixed = .*/Class C fixed = 1\r/' \
        's/^Fixed dura = .*/Fixed dura = 2\r/' 's/^Default duration = .*/Default duration = 0.02\r/'
}

# measured: the values are accepted, and the test is recorded with them.
measured() {
    local folder
    measured_folder measured Yes
    one_test_completed measured || return 1
    local values
    values=$(fixed_values)
    if ! grep -q '^\[message\] Determine fixed values: ' "$folder/stderr"; then
        echo "measured: no values were offered"; cat "$folder/stderr"; return 1
    elif ! awk -v current=5 -v factor="$(awk 'BEGIN { print cos(10 * atan2(0, -1) / 180) * 5 / sqrt(25 + 1.44 + 0.36 + 0.09) }')" \
        '{ exit !($1 > current * 0.995 && $1 < current * 1.005 && $2 > factor - 0.001 && $2 < factor + 0.001) }' \
        <<<"$values"; then
        echo "measured: recorded with the rated current and power factor [$values], not [5 0.9496]"; return 1
    fi
}

# answered_ok: Ok, which the Yes/No box does not offer, is refused as a
# prompt without an answer is, never taken for No: the run ends with 1 at
# the first box, saying which answer it takes, and no test is made.
answered_ok() {
    local folder
    measured_folder answered_ok Ok
    local status=0
    timeout 300 "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" || status=$?
    local refusal='harlo: the answer Ok is not one that the prompt message "Determine fixed values": '
    refusal+='"Do you want to accept the determined value(s)?" takes (it takes Yes, No); stopping'
    if [ "$status" -ne 1 ]; then
        echo "answered_ok: exit code $status, not 1"; cat "$folder/stderr"; return 1
    elif ! grep -qxF "$refusal" "$folder/stderr" ||
        [ "$(grep -c '^\[message\] Determine fixed values' "$folder/stderr")" -ne 1 ]; then
        echo "answered_ok: the answer was not refused at the first box:"; cat "$folder/stderr"; return 1
    elif [ "$(test_verdicts "$demo")" != "No test after test 0 in $HARLO_HOME/database/test_summary.db." ]; then
        echo "answered_ok: a test was made: $(test_verdicts "$demo")"; return 1
    fi
}

run none_stored 0 0 "1 1" || failures=$((failures + 1))
measured || failures=$((failures + 1))
answered_ok || failures=$((failures + 1))
run stored 0.5 0.95 "0.5 0.95" || failures=$((failures + 1))
[ "$failures" -eq 0 ]
