#!/usr/bin/env bash
# The main program run unattended, headless, on the simulated card, with a
# calibration file it cannot take: gains of 0 on channels the calibration
# measures, a gain that is not a number, a file cut short, a binary file, a
# link, no file. Its message names the file, the line and the reason. With
# no calibration stored the program can only replay: the run ends with exit
# code 1 and no test result. With one stored, the message says which one
# the tests use, and they run on it. A stored calibration whose gains
# measure nothing lets no test start.
set -euo pipefail
program=$1 demo=$2
source "$(dirname "$0")/demo_folder.sh"
unattended_work
written="HARLO calibration.dat" imported="HARLOZARNL calibration.dat"

# The demonstration's calibration, made at another time, with line 4 (the
# gains of channels 0 to 15) replaced by GAINS.
with_gains() {
    sed -e '1s/09:30:00 AM/10:45:00 AM/' -e "4s/.*/$1\r/" "$demo/$written"
}
gains() { # the sixteen gains: the first four given, the rest the demonstration's
    printf ' %s , %s , %s , %s' "$@"
    for _ in $(seq 12); do printf ' , 0.00015'; done
    printf ' '
}

zero_currents() { with_gains "$(gains 0.00015 0 0 0)" >"$HARLO_SYSTEM_DIR/$written"; }
zero_voltage() { with_gains "$(gains 0 0.00015 0.00015 0.00015)" >"$HARLO_SYSTEM_DIR/$written"; }
nan_gain() { with_gains "$(gains nan 0.00015 0.00015 0.00015)" >"$HARLO_SYSTEM_DIR/$written"; }
short_file() { head -n 3 "$demo/$written" >"$HARLO_SYSTEM_DIR/$written"; }
binary_file() { printf '\177ELF\002\001\001\000\000\000' >"$HARLO_SYSTEM_DIR/$written"; }

# A first run with an empty command group stores the demonstration's
# calibration as number 1 and ends; the next run has one test.
store_calibration() {
    printf '0\r\n' >"$HARLO_HOME/commands.lst"
    timeout 120 "$program" "$folder/setup.harlo_setup" 2>"$folder/first-stderr" \
        || { echo "$name: the first run failed"; cat "$folder/first-stderr"; return 1; }
    printf '1,0\r\nVOLT 230\r\n0\r\n' >"$HARLO_HOME/commands.lst"
}
# Beside the stored calibration a file under the importers' name with gains
# of 0; the simulated card keeps the stored calibration's coding.
stored_and_refused() {
    store_calibration
    with_gains "$(gains 0.00015 0 0 0)" >"$HARLO_SYSTEM_DIR/$imported"
}
# The stored calibration's current gains set to 0, as an editor or an older
# import could have left them; its file is the same calibration.
stored_gains_of_zero() {
    store_calibration
    /usr/bin/python3 - "$HARLO_HOME/database/test_summary.db" <<'EOF'
import sqlite3, sys
with sqlite3.connect(sys.argv[1]) as db:
    db.execute("UPDATE Calibration SET Chan_coef_1 = 0, Chan_coef_2 = 0, Chan_coef_3 = 0")
EOF
}

# run NAME EXIT-CODE RESULT-LINES PREPARATION EXPECTED-TEXT...: the run must
# end with EXIT-CODE, write RESULT-LINES lines to output.dat (none: no
# file, no result written), and tell every EXPECTED-TEXT.
run() {
    name=$1
    local code=$2 lines=$3 preparation=$4
    shift 4
    folder="$work/$name"
    demo_folder "$folder" "$demo" $'Ok\nOk\nOk\nOk\n' 's/^Default duration = .*/Default duration = 0.02\r/'
    "$preparation" || { failures=$((failures + 1)); return; }
    local status=0
    timeout 120 "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" || status=$?
    local written_lines=0 expected
    [ ! -e "$HARLO_HOME/output.dat" ] || written_lines=$(wc -l <"$HARLO_HOME/output.dat")
    if [ "$status" -ne "$code" ]; then
        echo "$name: exit code $status, not $code"; cat "$folder/stderr"; failures=$((failures + 1)); return
    fi
    if [ "$written_lines" -ne "$lines" ]; then
        echo "$name: $written_lines result lines, not $lines"; failures=$((failures + 1)); return
    fi
    if [ "$lines" -eq 0 ] && [ -e "$HARLO_HOME/output.dat" ]; then
        echo "$name: a result was written"; failures=$((failures + 1)); return
    fi
    for expected in "$@"; do
        expected=${expected//SYSTEM/$HARLO_SYSTEM_DIR}
        if ! grep -qF -- "$expected" "$folder/stderr"; then
            echo "$name: the run did not say: $expected"; cat "$folder/stderr"; failures=$((failures + 1)); return
        fi
    done
}

replay_only="Calibration data missing"
run zero-currents 1 0 zero_currents \
    "The calibration file SYSTEM/$written is refused: on line 4, the gain of channel 1 (phase 1 high range current) is 0" \
    "$replay_only"
run zero-voltage 1 0 zero_voltage \
    "The calibration file SYSTEM/$written is refused: on line 4, the gain of channel 0 (phase 1 voltage) is 0" \
    "$replay_only"
run nan-gain 1 0 nan_gain \
    "The calibration file SYSTEM/$written is refused: on line 4, field 36, the gain of channel 0 (phase 1 voltage), is not a number: \"nan\"" \
    "$replay_only"
run short-file 1 0 short_file \
    "The calibration file SYSTEM/$written is refused: the file ends after line 3, before field 36, the gain of channel 0" \
    "$replay_only"
run binary-file 1 0 binary_file \
    "The calibration file SYSTEM/$written is refused: on line 1, there is the control byte 0x7F" "$replay_only"
run linked-file 1 0 linked_calibration_file \
    "The calibration file SYSTEM/$written is refused: the file is a symbolic link, which is not followed" \
    "$replay_only"
run no-file 1 0 no_calibration_file \
    "There is no calibration file: neither SYSTEM/$imported nor SYSTEM/$written is there." "$replay_only"
run stored-and-refused 0 1 stored_and_refused \
    "The calibration file SYSTEM/$imported is refused: on line 4, the gain of channel 1 (phase 1 high range current) is 0" \
    "The tests use the stored calibration #1 of 2026-12-01 09:30:00."
run stored-gains-of-zero 1 0 stored_gains_of_zero \
    "The calibration #1 gives channel 3 (phase 1 low range current) the scale 4 and the gain 0: the test would measure nothing there."
[ "$failures" -eq 0 ]
