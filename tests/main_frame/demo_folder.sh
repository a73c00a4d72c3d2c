# Sourced by the tests that run the whole programs unattended.

# pids: the processes a script started in the background; kill_started
# kills those that still run (a script's cleanup at its end).
pids=()
kill_started() {
    local pid
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
}

# pid: the program a script started in the background; stop_program kills
# it should it still run (a script's cleanup at its end).
pid=
stop_program() { [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true; }

# unattended_work [CLEANUP]: $work, a new folder that goes when the script
# ends, after the command CLEANUP when one is given; the programs headless,
# their prompts answered by script; no failures counted yet.
unattended_work() {
    work=$(mktemp -d)
    trap "${1:+$1; }"'rm -rf "$work"' EXIT
    export QT_QPA_PLATFORM=offscreen HARLO_PROMPT=scripted
    failures=0
}

# program_folders FOLDER: the program folder, system folder and settings
# folder under FOLDER, exported for the programs; not made yet.
program_folders() {
    export HARLO_HOME="$1/home" HARLO_SYSTEM_DIR="$1/system" XDG_CONFIG_HOME="$1/config"
}

# bare_folder NAME: $folder, the folder NAME under $work, with a bare
# program folder, system folder and settings folder made and exported.
bare_folder() {
    folder="$work/$1"
    program_folders "$folder"
    make_program_folders
}

# make_program_folders: the exported folders made, the system folder for
# its owner alone, and the program folder's data_files.
make_program_folders() {
    mkdir -p "$HARLO_HOME/data_files" "$XDG_CONFIG_HOME" "$HARLO_SYSTEM_DIR" && chmod 700 "$HARLO_SYSTEM_DIR"
}

# demo_card DEMO: the demonstration's simulated card and its calibration in
# the exported folders.
demo_card() {
    printf 'MNI\r\n' >"$HARLO_HOME/cardtype.txt"
    cp "$1/simcard.ini" "$HARLO_HOME/"
    cp "$1/HARLO calibration.dat" "$HARLO_SYSTEM_DIR/"
}

# demo_folder FOLDER DEMO ANSWERS SETUP-SED-EXPRESSION...: the folders under
# FOLDER, made and exported for the program, on the demonstration's
# simulated card and calibration with its command file; the prompt answers
# (one a line) in FOLDER/answers; and FOLDER/setup.harlo_setup, the
# demonstration's setup without countdown, edited by the expressions.
demo_folder() {
    local folder=$1 demo=$2 answers=$3
    shift 3
    program_folders "$folder"
    make_program_folders
    demo_card "$demo"
    cp "$demo/commands.lst" "$HARLO_HOME/"
    export HARLO_PROMPT_SCRIPT="$folder/answers"
    printf '%s' "$answers" >"$HARLO_PROMPT_SCRIPT"
    local edits=(-e 's/^Wait Time = .*/Wait Time = 0\r/')
    local expression
    for expression in "$@"; do
        edits+=(-e "$expression")
    done
    sed "${edits[@]}" "$demo/Steady_A.harlo_setup" >"$folder/setup.harlo_setup"
}

# prompt_answers DEMO ANSWERED ANSWERS: ANSWERS when ANSWERED is yes, else
# the README's answer file, which answers no message.
prompt_answers() {
    if [ "$2" = yes ]; then printf '%s' "$3"; else cat "$1/prompt-answers.txt"; fi
}

# test_verdicts DEMO: the verdicts of the tests in the program folder's
# test database, one a line, as ./run.sh prints them at its end; else why
# there are none.
test_verdicts() {
    /usr/bin/python3 "$1/../verdicts.py" "$HARLO_HOME/database/test_summary.db" 2>&1 || true
}

# one_test_completed NAME [SECONDS]: $program run on $folder's setup (its
# standard error in $folder/stderr, a guard of SECONDS, 300 unless given)
# ended with exit code 0 and recorded one harmonics test, completed; else it
# says what went wrong and fails.
one_test_completed() {
    local name=$1 status=0 verdicts
    timeout "${2:-300}" "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" || status=$?
    verdicts=$(test_verdicts "$demo")
    if [ "$status" -ne 0 ]; then
        echo "$name: exit code $status, not 0"; cat "$folder/stderr"; return 1
    elif [[ "$verdicts" != "Test 1 (harmonics): Completed, "* ]] || [ "$(echo "$verdicts" | wc -l)" -ne 1 ]; then
        echo "$name: the test's record says: $verdicts"; return 1
    fi
}

# results_table_rows: the rows of the results tables Harmonics_summary,
# Rms_summary and Harmonics in the program folder's test database, on one
# line ("39 9 39" after a single-phase harmonics test).
results_table_rows() {
    /usr/bin/python3 - "$HARLO_HOME/database/test_summary.db" <<'PYTHON' 2>&1 || true
import sqlite3, sys
with sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True) as db:
    print(" ".join(str(db.execute(f"SELECT COUNT(*) FROM {table}").fetchone()[0])
                   for table in ("Harmonics_summary", "Rms_summary", "Harmonics")))
PYTHON
}

# output_dat_ends: how each line of output.dat in the program folder ends
# (what follows its last tab), joined by "|"; empty without output.dat.
output_dat_ends() {
    [ ! -e "$HARLO_HOME/output.dat" ] || tr -d '\r' <"$HARLO_HOME/output.dat" | sed -e 's/.*\t//' | tr '\n' '|'
}

# listening_port OUTPUT: the port of a server started in the background that
# says "listening on 127.0.0.1:N" in the file OUTPUT, once it has (within
# 10 s); empty when it does not.
listening_port() {
    local port= _
    for _ in $(seq 100); do
        port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$1" 2>/dev/null)
        [ -n "$port" ] && break
        sleep 0.1
    done
    echo "$port"
}

# source_on_lan PORT: the program's settings of its source, on the LAN at
# 127.0.0.1 and PORT.
source_on_lan() {
    mkdir -p "$XDG_CONFIG_HOME/Norvale"
    printf '[HARLO%%20Settings]\nIP%%20Address=127.0.0.1\nSource%%20TCP%%20Port=%s\n' "$1" \
        >"$XDG_CONFIG_HOME/Norvale/Norvale.ini"
}

# The simulated source of a script whose program is $simsource: $source_pid
# while it runs.
source_pid=
# stop_source: the source, should one still run at the end, ended (a
# script's cleanup at its end).
stop_source() {
    [ -z "$source_pid" ] || { kill -CONT "$source_pid" 2>/dev/null; kill "$source_pid" 2>/dev/null; } || true
}

# start_source NAME [OPTION...]: the simulated source, with the options
# given, on a free port of the LAN, $port, in the program's settings, its
# output in $folder; fails, counted and said, when it does not start.
start_source() {
    "$simsource" --port 0 "${@:2}" >"$folder/source.out" 2>"$folder/source.err" &
    source_pid=$!
    port=$(listening_port "$folder/source.out")
    [ -n "$port" ] || { echo "$1: the simulated source did not start"; failures=$((failures + 1)); return 1; }
    source_on_lan "$port"
}

# end_source: the source ended, stopped or not.
end_source() {
    kill -CONT "$source_pid" 2>/dev/null || true
    kill "$source_pid" 2>/dev/null || true
    wait "$source_pid" 2>/dev/null || true
    source_pid=
}

# What the program tells when a test finds no supply, which the note of its
# record gives too.
weak_signal="Signal too weak or frequency too low! Please check the system and the cables."

# Changes to a demo folder that leave the program without what it needs.
no_card_file() { rm "$HARLO_HOME/cardtype.txt"; }
no_calibration_file() { rm "$HARLO_SYSTEM_DIR/HARLO calibration.dat"; }
# The calibration file a symbolic link to the file, moved beside the
# folders.
linked_calibration_file() {
    local elsewhere
    elsewhere="$(dirname "$HARLO_SYSTEM_DIR")/elsewhere.dat"
    mv "$HARLO_SYSTEM_DIR/HARLO calibration.dat" "$elsewhere"
    ln -s "$elsewhere" "$HARLO_SYSTEM_DIR/HARLO calibration.dat"
}

# run_guarded SECONDS PROGRAM ARGUMENTS...: the program of $bin with a guard
# that ends a run that hangs; $code is its exit code, its standard error is
# in $folder/stderr.
run_guarded() {
    local seconds=$1 program=$2
    shift 2
    code=0
    timeout "$seconds" "$bin/$program" "$@" </dev/null >/dev/null 2>"$folder/stderr" || code=$?
}
