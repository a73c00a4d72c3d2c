#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main program without lab
# hardware, on a simulated card. Without a display it runs an unattended
# demonstration test to its end; with one it opens the program ready for a
# test.
source "$(dirname "$0")/scripts/common.sh"
cd "$HARLO_ROOT"

# new_demo_folder: makes this run's demonstration folder
# build/demo/<date-time> (with a number after it when a run of the same
# second has one), points build/demo/latest to it, and prints its path.
new_demo_folder() {
    local demos="$HARLO_ROOT/build/demo" stamp name n=1
    stamp=$(date +%Y-%m-%d_%H-%M-%S)
    name=$stamp
    while [ -e "$demos/$name" ]; do
        n=$((n + 1))
        name="$stamp-$n"
    done
    mkdir -p "$demos/$name"
    ln -sfn "$name" "$demos/latest"
    echo "$demos/$name"
}

install_missing
# The programs only: the tests and benchmarks are ./test.sh's.
build_programs

# The program folder: HARLO_HOME when set, else a new demonstration folder
# for this run, so that the lab's real one is never touched and the
# database and data files of earlier runs are kept. What the demonstration
# needs is only added where it is missing.
if [ -z "${HARLO_HOME:-}" ]; then
    demo=$(new_demo_folder)
    echo "== This run's folder: $demo (build/demo/latest; earlier runs stay in build/demo/)"
    export HARLO_HOME="$demo/home" HARLO_SYSTEM_DIR="$demo/system" XDG_CONFIG_HOME="$demo/config"
fi
export HARLO_SYSTEM_DIR="${HARLO_SYSTEM_DIR:-$HARLO_HOME/system}"
mkdir -p "$HARLO_HOME/ASCII_files/setups"
mkdir -p -m 700 "$HARLO_SYSTEM_DIR"
add_missing() { [ -e "$2" ] || cp "$1" "$2"; }

# A simulated NI-DAQmx card and the calibration that belongs to it.
[ -e "$HARLO_HOME/cardtype.txt" ] || printf 'MNI\r\n' >"$HARLO_HOME/cardtype.txt"
add_missing scripts/demo/simcard.ini "$HARLO_HOME/simcard.ini"
add_missing "scripts/demo/HARLO calibration.dat" "$HARLO_SYSTEM_DIR/HARLO calibration.dat"
# The setup: a Class A harmonics test of six seconds, recorded as category 1
# (harmonics): the setup form offers no steady-state category.
setup_file="$HARLO_HOME/ASCII_files/setups/Steady_A.harlo_setup"
add_missing scripts/demo/Steady_A.harlo_setup "$setup_file"
program="$HARLO_ROOT/build/bin/HARLOL"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "== Opening HARLOL in $HARLO_HOME with the setup form of a new test open: OK sets"
    echo "   the test up; Cancel, then File > Open setup file, takes $setup_file over."
    exec "$program"
fi

# Unattended: two command groups (commands.lst), one test each, then the end.
add_missing scripts/demo/commands.lst "$HARLO_HOME/commands.lst"
export QT_QPA_PLATFORM=offscreen
# Every message box is answered from the script, and echoed with its answer;
# one without an answer ends the run.
export HARLO_PROMPT=scripted HARLO_PROMPT_SCRIPT="$HARLO_ROOT/scripts/demo/prompt-answers.txt"

database="$HARLO_HOME/database/test_summary.db"

# show_results_tables: where the run's tests left their results, as the
# setup's test category has them write them: a harmonics test into the
# results tables, a flicker test (category 2) only its record and its data
# file.
show_results_tables() {
    if tr -d '\r' <"$setup_file" | grep -qx 'Test catagory = 2'; then
        echo "   Results:     table Test_summary of $database, a record a test with its verdict (its note"
        echo "                in Result_note); a flicker test's values (Pst, Plt, dc, dmax) are in its data file, its"
        echo "                Pst in output.dat too: the results tables hold a harmonics test's only"
    else
        echo "   Results:     tables Test_summary, Harmonics_summary, Rms_summary and Harmonics of $database"
    fi
}

tests_before=$(python3 scripts/verdicts.py --last "$database")
echo "== Running HARLOL headless in $HARLO_HOME"
echo "   with the setup file $setup_file and commands.lst (unattended run)"
status=0
# What the offscreen platform says of itself on every start is left out;
# the program's own lines and every real warning are shown.
scripts/without_platform_notices.sh timeout 600 "$program" "$setup_file" || status=$?

case $status in
    0) echo "== HARLOL ran the command file to its end and closed normally."
       echo "   Data files:  $(ls "$HARLO_HOME"/data_files/*.harlo_data 2>/dev/null | tr '\n' ' ')"
       show_results_tables
       echo "   output.dat:  $HARLO_HOME/output.dat (its columns: README.md, \"The demonstration's output.dat\")"
       tr -d '\r' <"$HARLO_HOME/output.dat" | sed 's/^/     /' ;;
    1) echo "== HARLOL could not do its work: a test could not start or ended aborted, start-up stopped, or"
       echo "   it showed a message that the demonstration has no answer for (see its message above)." ;;
    2) echo "== HARLOL did not understand its command line (see above)." ;;
    124) echo "== HARLOL did not end within 600 seconds; the time limit ended it with SIGTERM, after a running"
         echo "   test was recorded as aborted." ;;
    129|130|143) echo "== HARLOL was ended by signal $((status - 128)) (see above); a running test was recorded as aborted." ;;
    *) echo "== HARLOL failed with exit code $status." ;;
esac
if [ -e "$database" ]; then
    echo "== The verdicts of the tests this run made (table Test_summary of $database)"
    python3 scripts/verdicts.py "$database" "$tests_before" 2>&1 | sed 's/^/   /' || true
fi
[ "$status" -eq 0 ]
