#!/usr/bin/env bash
# The main program run unattended, headless, on the simulated card, where an
# error during its first test ends the program: the detected frequency of
# a flicker test's supply is more than 0.1 Hz off the nominal 50 Hz, or the
# card reports an error while a harmonics test waits for its samples (and,
# gone, fails again as the test is closed). The
# operator is told once; the message answered or not (the README's answer
# file answers nothing), the test's records are complete before the program
# ends with exit code 1: its Test_summary record says "Aborted", gives no
# verdict and says why, and output.dat holds its line, ending with
# "Aborted". The harmonics test, stopped before its first window, judged no
# source and leaves no row in the results tables.
set -euo pipefail
program=$1 demo=$2
source "$(dirname "$0")/demo_folder.sh"
unattended_work

# The cards of the two errors: a supply of 50.3 Hz, and a card whose status
# calls fail from half a second after the start on.
off_frequency() { sed -i -e 's/^frequency = .*/frequency = 50.3/' "$HARLO_HOME/simcard.ini"; }
failing_card() { printf '\n[faults]\npoll_status = -10\npoll_after_ms = 500\n' >>"$HARLO_HOME/simcard.ini"; }
# The same card, gone from then on: the stop that closes the test fails too.
gone_card() { failing_card; printf 'gone_after_ms = 500\nfail_status = -88709\n' >>"$HARLO_HOME/simcard.ini"; }
# A flicker test of 1.2 s after a countdown of 1 s; a harmonics test of 6 s.
flicker=('s/^Test catagory = .*/Test catagory = 2\r/' 's/^Wait Time = .*/Wait Time = 1\r/'
         's/^Default duration = .*/Default duration = 0.02\r/')
harmonics=('s/^Default duration = .*/Default duration = 0.1\r/')

# run NAME CARD ANSWERED TOLD VERDICT TABLES SETUP-SED-EXPRESSION...: the
# program on the card that CARD makes, the message's first line TOLD,
# answered when ANSWERED is yes; the test's record reads VERDICT and the
# results tables hold TABLES rows.
run() {
    local name=$1 card=$2 answered=$3 told=$4 verdict=$5 tables=$6
    shift 6
    local folder="$work/$name" answers
    answers=$(prompt_answers "$demo" "$answered" $'Ok\n')
    demo_folder "$folder" "$demo" "$answers" "$@"
    "$card"
    local status=0
    timeout 120 "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" || status=$?
    local times ends
    times=$(tr -d '\r' <"$folder/stderr" | grep -cxF "[message] HARLOL: $told" || true)
    ends=$(output_dat_ends)
    if [ "$status" -ne 1 ]; then
        echo "$name: exit code $status, not 1"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$times" -ne 1 ]; then
        echo "$name: \"$told\" was told $times times"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$(test_verdicts "$demo")" != "$verdict" ]; then
        echo "$name: the test's record says: $(test_verdicts "$demo")"; failures=$((failures + 1))
    elif [[ "$ends" != *"Aborted|" ]] || [ "$(grep -c . "$HARLO_HOME/output.dat")" -ne 1 ]; then
        echo "$name: output.dat lines end: [$ends]"; failures=$((failures + 1))
    elif [ "$(results_table_rows)" != "$tables" ]; then
        echo "$name: the results tables hold $(results_table_rows) rows, not $tables"; failures=$((failures + 1))
    fi
}

# The record of the aborted test gives the message that ended it, its lines
# joined.
frequency="The detected signal frequency: 50.3Hz is out of 0.1Hz range of 50Hz. The program will end."
flicker_aborted="Test 1 (flicker): Aborted, No Pst evaluated: the test was aborted. $frequency, source N/A"
card_error="DAQmx error code = -10 Error message = Error -10 of the simulated device."
harmonics_aborted="Test 1 (harmonics): Aborted, No verdict: the test was aborted. $card_error, source N/A"
run frequency off_frequency yes "$frequency" "$flicker_aborted" "0 0 0" "${flicker[@]}"
run frequency-unanswered off_frequency no "$frequency" "$flicker_aborted" "0 0 0" "${flicker[@]}"
run card-error-unanswered failing_card no "DAQmx error code = -10" "$harmonics_aborted" "0 0 0" "${harmonics[@]}"
# The card gone: the stop's own error is written out, where nobody has to
# answer it, and the first error is the one message shown.
for answered in yes no; do
    run "card-gone-answered-$answered" gone_card "$answered" "DAQmx error code = -10" "$harmonics_aborted" "0 0 0" \
        "${harmonics[@]}"
    grep -qxF "[message] HARLOL: DAQmx error code = -88709" <(tr -d '\r' <"$work/card-gone-answered-$answered/stderr") \
        && grep -qxF "  -> Ok (nobody can answer: the program is ending)" "$work/card-gone-answered-$answered/stderr" \
        || { echo "card-gone-answered-$answered: the stop's error was not written out"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ]
