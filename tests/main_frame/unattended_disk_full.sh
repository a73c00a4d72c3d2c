#!/usr/bin/env bash
# The main program run unattended while its data file can grow no further:
# on a disk that fills (data_files a tmpfs of 64 KiB, mounted in a user and
# mount namespace of the test's own) and under a file-size limit (ulimit -f),
# which alike fail the write. In each, the first test of two stops as
# aborted with the message that its data file could not be written and why,
# the data file ends with its last whole record, its results line is added
# to output.dat marked "Aborted" and its Test_summary record says why, and
# the run ends with exit code 1 without starting the second test. With the
# README's answer file, which answers no message, the run ends at the
# message, and the test's records are complete before it. The full disk is
# left out where no such namespace can be made.
set -euo pipefail
program=$1 demo=$2
source "$(dirname "$0")/demo_folder.sh"
unattended_work

# The program, then what data_files held at its end, beside the program
# folder, and the program's exit code.
run_and_keep_data_files='status=0
"$@" || status=$?
ls "$HARLO_HOME/data_files" >"$HARLO_HOME/../data_files.txt"
stat -c %s "$HARLO_HOME/data_files/HARLOL_H-000001.harlo_data" >"$HARLO_HOME/../data_file_size.txt"
exit $status'
# Inside the namespace: the small disk, the program, and what the disk held
# at its end (the disk goes with the namespace).
inside_full_disk='mount -t tmpfs -o size=64k tmpfs "$HARLO_HOME/data_files" || exit 77
'"$run_and_keep_data_files"
# Room for the program folder's shipped files and the test database, not
# for the data file of a test of 6 s (30 windows of 6792 bytes each, and
# the samples of the display).
inside_size_limit='ulimit -f 256
'"$run_and_keep_data_files"

# run NAME WHY ANSWERED HOW...: the program run by HOW with the setup as
# its argument; the write fails for WHY; the test's stop is answered when
# ANSWERED is yes, else the README's answer file answers nothing.
run() {
    local name=$1 why=$2 answered=$3
    shift 3
    local folder="$work/$name" answers
    # The one prompt: the test's stop. A test of 6 s, which outgrows the room.
    answers=$(prompt_answers "$demo" "$answered" $'Ok\n')
    demo_folder "$folder" "$demo" "$answers" 's/^Default duration = .*/Default duration = 0.1\r/'
    local status=0
    timeout 300 "$@" "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" || status=$?
    if [ "$status" -eq 77 ]; then
        echo "$name: left out, no tmpfs can be mounted here"
        return
    fi
    local lines= size verdicts
    [ ! -e "$HARLO_HOME/output.dat" ] ||
        lines=$(tr -d '\r' <"$HARLO_HOME/output.dat" | sed -e 's/^\(.\{14\}\).*\t\(.*\)$/\1|\2/' | tr -s ' ')
    size=$(cat "$folder/data_file_size.txt")
    verdicts=$(test_verdicts "$demo")
    if [ "$status" -ne 1 ]; then
        echo "$name: exit code $status, not 1"; cat "$folder/stderr"; failures=$((failures + 1))
    elif ! grep -q "The test was stopped: the file .*HARLOL_H-000001.harlo_data could not be written: $why" \
        "$folder/stderr"; then
        echo "$name: the operator was not told"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$lines" != " 1 |Aborted" ]; then
        echo "$name: output.dat lines start and end: [$lines]"; failures=$((failures + 1))
    elif [[ "$verdicts" != "Test 1 (harmonics): Aborted, The test was stopped: the file "*" could not be written: $why"* ]]
    then
        echo "$name: the test's record says: $verdicts"; failures=$((failures + 1))
    elif [ "$(cat "$folder/data_files.txt")" != "HARLOL_H-000001.harlo_data" ]; then
        echo "$name: data_files held: $(cat "$folder/data_files.txt")"; failures=$((failures + 1))
    # The header, then whole records: the demonstration's windows pass, and
    # a window that passes takes 6792 bytes.
    elif [ "$size" -le 2630 ] || [ $(((size - 2630) % 6792)) -ne 0 ]; then
        echo "$name: the data file of $size bytes ends inside a record"; failures=$((failures + 1))
    fi
}

if unshare -rm true 2>/dev/null; then
    run full-disk "No space left on device." yes unshare -rm bash -c "$inside_full_disk" inside
else
    echo "full-disk: left out, no user and mount namespaces here"
fi
size_limit="File too large (the file-size limit of the program is 262144 bytes)."
run size-limit "$size_limit" yes bash -c "$inside_size_limit" inside
run size-limit-unanswered "$size_limit" no bash -c "$inside_size_limit" inside
[ "$failures" -eq 0 ]
