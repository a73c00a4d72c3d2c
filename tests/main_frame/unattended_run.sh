#!/usr/bin/env bash
# The main program run unattended, headless, on the simulated card: two
# command groups run a short test each, the empty group ends the program
# with exit code 0, output.dat holds one results line per test of the
# single-phase setup, numbered 1 and 2, and the test database a verdict for
# each. Where output.dat cannot take the results (a folder or a FIFO at its
# name), the operator is told at each test which file and why, both tests
# run and are recorded, and the run ends with exit code 1.
set -euo pipefail
program=$1 demo=$2
source "$(dirname "$0")/demo_folder.sh"
unattended_work
export HARLO_PROMPT_SCRIPT="$demo/prompt-answers.txt"
program_folders "$work"
make_program_folders
demo_card "$demo"
cp "$demo/commands.lst" "$HARLO_HOME/"
# The demonstration's setup, shortened: no countdown and a test of 1.2 s.
sed -e 's/^Wait Time = .*/Wait Time = 0\r/' -e 's/^Default duration = .*/Default duration = 0.02\r/' \
    "$demo/Steady_A.harlo_setup" >"$work/Steady_A.harlo_setup"

status=0
timeout 300 "$program" "$work/Steady_A.harlo_setup" || status=$?
[ "$status" -eq 0 ] || { echo "exit code $status, not 0"; exit 1; }
lines=$(tr -d '\r' <"$HARLO_HOME/output.dat" | cut -c1-14 | tr -s ' ')
[ "$lines" = "$(printf ' 1 \n 2 ')" ] || { echo "output.dat lines start: [$lines]"; exit 1; }
ls "$HARLO_HOME"/data_files/HARLOL_H-000001.harlo_data "$HARLO_HOME"/data_files/HARLOL_H-000002.harlo_data
# The verdicts that ./run.sh prints at its end, one per test of the run.
verdicts=$(test_verdicts "$demo")
echo "$verdicts"
[ "$(echo "$verdicts" | grep -cE '^Test [12] \(harmonics\): Completed, (Pass|Fail)')" -eq 2 ] \
    || { echo "the verdicts are not one completed test 1 and test 2"; exit 1; }
[ "$(/usr/bin/python3 "$demo/../verdicts.py" --last "$HARLO_HOME/database/test_summary.db")" = 2 ] \
    || { echo "the last test number is not 2"; exit 1; }

# output.dat a folder or a FIFO: both tests run, each says why its results
# are not added (a FIFO is not waited on), and the run has not done its
# work.
not_a_file() {
    local name=$1 make=$2 reason=$3
    rm -rf "$HARLO_HOME/output.dat" "$HARLO_HOME/data_files" "$HARLO_HOME/database"
    "$make" "$HARLO_HOME/output.dat"
    printf 'Ok\nOk\n' >"$work/answers"
    local status=0
    HARLO_PROMPT_SCRIPT="$work/answers" timeout 120 "$program" "$work/Steady_A.harlo_setup" 2>"$work/stderr" \
        || status=$?
    [ "$status" -eq 1 ] || { echo "output.dat $name: exit code $status, not 1"; cat "$work/stderr"; exit 1; }
    local told="The results of the test could not be added to $HARLO_HOME/output.dat: $reason."
    [ "$(grep -cF "[message] HARLOL: $told" "$work/stderr")" -eq 2 ] \
        || { echo "output.dat $name: not told once a test"; cat "$work/stderr"; exit 1; }
    [ "$(test_verdicts "$demo" | grep -c ': Completed, ')" -eq 2 ] \
        || { echo "output.dat $name: the tests were not both recorded"; exit 1; }
}
not_a_file "a folder" mkdir "Is a directory"
not_a_file "a FIFO" mkfifo "it is a FIFO, not a regular file"
