#!/usr/bin/env bash
# The main program run unattended, headless, on the simulated card, where
# its test cannot start: no card file (its message answered by the script or
# by nobody), a card file whose word names no family, no simulated card, a
# simulated card of a value no card has, setup values that no form can give,
# a data file that cannot be made, a command file that is a folder, a limits
# table that lacks a record. (A calibration file that is missing or refused
# is unattended_calibration.sh's.)
# Each run tells why and ends with the one exit code of a run that could not
# do its work, 1, whatever the cause and the answers, instead of waiting for
# an operator who is not there. No test result is written, but where the
# test was begun before its card failed (no card, so simulation, of which
# the card's start fails): that test is recorded as aborted, with the
# card's message, in its Test_summary record and its output.dat line; it
# analysed no window, and judged no source.
set -euo pipefail
program=$1 demo=$2
source "$(dirname "$0")/demo_folder.sh"
unattended_work

# The note of a begun test, with the message of the card's failed start.
card_start_failed="No verdict: the test was aborted. A/D error ec= 1 Program will exit."

# run NAME EXPECTED-TEXT SETUP-SED-EXPRESSION PREPARATION...: with BEGUN=yes
# in its environment the test was begun, and is recorded as aborted; with
# NOT_SAID=TEXT the run must not say TEXT, with ALSO_SAID=TEXT it must say
# TEXT too.
run() {
    local name=$1 expected=$2 edit=$3
    shift 3
    local folder="$work/$name"
    demo_folder "$folder" "$demo" $'Ok\nOk\nOk\nOk\n' 's/^Default duration = .*/Default duration = 0.02\r/' "$edit"
    "$@"
    local status=0
    # The guard only ends a run that hangs; a sound run ends within seconds.
    timeout 120 "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" || status=$?
    if [ "$status" -ne 1 ]; then
        echo "$name: exit code $status, not 1"; cat "$folder/stderr"; failures=$((failures + 1))
    elif ! grep -qF -- "$expected" "$folder/stderr"; then
        echo "$name: the run did not say: $expected"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ -n "${ALSO_SAID:-}" ] && ! grep -qF -- "$ALSO_SAID" "$folder/stderr"; then
        echo "$name: the run did not say: $ALSO_SAID"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ -n "${NOT_SAID:-}" ] && grep -qF -- "$NOT_SAID" "$folder/stderr"; then
        echo "$name: the run said: $NOT_SAID"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "${BEGUN:-no}" = no ] && [ -e "$HARLO_HOME/output.dat" ]; then
        echo "$name: a result was written"; failures=$((failures + 1))
    elif [ "${BEGUN:-no}" = yes ] && { [ "$(output_dat_ends)" != "Aborted|" ] ||
        [ "$(test_verdicts "$demo")" != "Test 1 (harmonics): Aborted, $card_start_failed, source N/A" ]; }
    then
        echo "$name: the begun test was not recorded as aborted: $(test_verdicts "$demo") [$(output_dat_ends)]"
        failures=$((failures + 1))
    fi
}

unanswered_no_card_file() { no_card_file; : >"$HARLO_PROMPT_SCRIPT"; }
# A folder where the first test's data file belongs.
data_file_blocked() { mkdir -p "$HARLO_HOME/data_files/HARLOL_H-000001.harlo_data"; }
# Card files that leave no card: a word that names no family, no simulated
# card for the family named.
unknown_card_word() { printf 'PCI-MIO\r\n' >"$HARLO_HOME/cardtype.txt"; }
no_simulated_card() { rm "$HARLO_HOME/simcard.ini"; }
command_file_folder() { rm "$HARLO_HOME/commands.lst" && mkdir "$HARLO_HOME/commands.lst"; }

run no-card-file "Required a selected A/D card" "" no_card_file
run no-card-file-unanswered "Required a selected A/D card" "" unanswered_no_card_file
run current-channel 'The line "Current chan = 7" holds a value outside 0 to 3.' 's/^Current chan = .*/Current chan = 7\r/' true
run duration 'The line "Default duration = 1e9" holds a value outside 0 to 1440.' \
    's/^Default duration = .*/Default duration = 1e9\r/' true
run filter-time 'The line "Filter time = 1e29" holds a value outside 0 to 60.' \
    's/^Filter time = .*/Filter time = 1e29\r/' true
run data-file "The test cannot start: the file" "" data_file_blocked
BEGUN=yes run unknown-card-word 'names the card "PCI-MIO", which is no card family of this program' "" \
    unknown_card_word
BEGUN=yes run no-simulated-card "$work/no-simulated-card/home/simcard.ini, is missing" "" no_simulated_card
# A value of simcard.ini that no card has is named at start-up by its line,
# key and range, as anything else the file cannot take, and no card is
# simulated: not a supply of 1e308 V whose test passes, nor a DAQmx card of
# a maximum rate by which the program knows no family, which it could only
# tell as not working. The message that no card works gives that cause too,
# not the advice to reboot.
simcard_value() { sed -i -e "s/^$1 = .*/$1 = $2/" "$HARLO_HOME/simcard.ini"; }
not_simulated="[message] HARLOL: The simulated card is not used: simcard.ini line"
NOT_SAID="reboot" BEGUN=yes run simcard-voltage \
    "$not_simulated 12: signal.voltage = \"1e308\" is too high; the range is 0 to 1000 V" "" simcard_value voltage 1e308
NOT_SAID="reboot" BEGUN=yes run simcard-max-rate "$not_simulated 6: card.max_rate = \"500000\" is no rate of a \
DAQmx card; it takes 250000 or 1250000 samples a second" "" simcard_value max_rate 500000
# What start-up left undone is said in the operator's words before why.
ALSO_SAID="[message] HARLOL: The setup file $work/command-file-folder/setup.harlo_setup cannot be taken over." \
    NOT_SAID="MDIForm" run command-file-folder "/commands.lst cannot be read: it is a folder, not a regular file." "" \
    command_file_folder

# A limits table that lacks a record the setup names: taking the setup over
# says once that the analysis cannot be prepared, and Start that the test
# cannot start. A first run, which the command file's 0 ends, makes the test
# database whose limits table is then cut to its first 4 records.
folder="$work/short-limits-table"
demo_folder "$folder" "$demo" $'Ok\nOk\nOk\nOk\n' 's/^Default duration = .*/Default duration = 0.02\r/'
printf '0\r\n' >"$HARLO_HOME/commands.lst"
timeout 120 "$program" "$folder/setup.harlo_setup" 2>/dev/null || true
/usr/bin/python3 -c 'import sqlite3, sys
database = sqlite3.connect(sys.argv[1])
database.execute("DELETE FROM standard_limits WHERE rowid > 4")
database.commit()' "$HARLO_HOME/database/test_summary.db"
cp "$demo/commands.lst" "$HARLO_HOME/"
status=0
timeout 120 "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" || status=$?
missing="The limits table standard_limits has no record"
told="[message] HARLOL: The analysis cannot be prepared for this test: $missing"
prepared=$(grep -cF "$told" "$folder/stderr" || true)
if [ "$status" -ne 1 ]; then
    echo "short-limits-table: exit code $status, not 1"; cat "$folder/stderr"; failures=$((failures + 1))
elif [ "$prepared" -ne 1 ]; then
    echo "short-limits-table: the analysis that cannot be prepared was told $prepared times, not once"
    cat "$folder/stderr"; failures=$((failures + 1))
elif ! grep -qF "[message] HARLOL: The test cannot start: $missing" "$folder/stderr"; then
    echo "short-limits-table: the start did not say why the test cannot start"; cat "$folder/stderr"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
