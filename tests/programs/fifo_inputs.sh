#!/usr/bin/env bash
# A FIFO in place of a file that a program reads is refused at once, and
# the refusal names the file: no program waits for a writer that never
# comes. Each case runs the real program headless, with a guard that only
# ends a run that hangs (a sound run ends within seconds).
set -uo pipefail
bin=$1 demo=$2 golden=$3
source "$(dirname "$0")/../main_frame/demo_folder.sh"
unattended_work
# No message is answered: a program that shows one ends, saying so.
unset HARLO_PROMPT HARLO_PROMPT_SCRIPT

# fifo FILE: a FIFO where the file was.
fifo() { rm -f "$1" && mkfifo "$1"; }

# check CASE EXPECTED-CODE TEXT...: the run's exit code is in $code, its
# standard error in $folder/stderr, which must hold every TEXT.
check() {
    local name=$1 expected=$2 text faults=0
    shift 2
    if [ "$code" -eq 124 ]; then
        echo "$name: the program waited on the FIFO"; failures=$((failures + 1)); return
    fi
    [ "$code" -eq "$expected" ] || { echo "$name: exit code $code, not $expected"; faults=$((faults + 1)); }
    for text in "$@"; do
        grep -qF -- "$text" "$folder/stderr" || { echo "$name: the run did not say: $text"; faults=$((faults + 1)); }
    done
    [ "$faults" -eq 0 ] || { cat "$folder/stderr"; failures=$((failures + faults)); }
}

# expand TEXT: TEXT with HOME, SYSTEM, FOLDER and ANSWERS in place of the
# case's program folder, system folder, own folder and prompt answers,
# which exist only once the case's folders are made.
expand() {
    local text=$1
    text=${text//HOME/$HARLO_HOME}
    text=${text//SYSTEM/$HARLO_SYSTEM_DIR}
    text=${text//FOLDER/$folder}
    printf '%s' "${text//ANSWERS/${HARLO_PROMPT_SCRIPT:-}}"
}

# run PROGRAM ARGUMENTS...: the program with the guard, $code its exit code.
run() { run_guarded 60 "$@"; }

# main CASE FILE EXPECTED-CODE PREPARATION TEXT...: the main program,
# unattended on the demonstration's simulated card, with a FIFO at FILE; a
# first command group of 0 ends a run that starts at all within seconds.
# FILE and the TEXTs are expanded once the case's folders are made.
main() {
    local name=$1 file=$2 expected=$3 preparation=$4 text texts=()
    shift 4
    folder="$work/$name"
    demo_folder "$folder" "$demo" $'Ok\nOk\nOk\nOk\n' 's/^Default duration = .*/Default duration = 0.02\r/'
    printf '0\r\n' >"$HARLO_HOME/commands.lst"
    $preparation
    fifo "$(expand "$file")"
    for text in "$@"; do
        texts+=("$(expand "$text")")
    done
    HARLO_PROMPT=scripted run HARLOL "$folder/setup.harlo_setup"
    check "HARLOL $name" "$expected" "${texts[@]}"
}

notRegular="it is a FIFO, not a regular file"
main cardtype.txt HOME/cardtype.txt 1 true "HOME/cardtype.txt cannot be read: $notRegular"
# Without its simulated card the program goes on for replay, as without a
# card; the command file's 0 ends it.
main simcard.ini HOME/simcard.ini 0 true "HOME/simcard.ini cannot be read: $notRegular"
main commands.lst HOME/commands.lst 1 true "HOME/commands.lst cannot be read: $notRegular"
main setup-file FOLDER/setup.harlo_setup 1 true "FOLDER/setup.harlo_setup cannot be opened: $notRegular"
main harlozarnl.defaults HOME/harlozarnl.defaults 0 true "HOME/harlozarnl.defaults cannot be read: $notRegular"
main calibration-file "SYSTEM/HARLO calibration.dat" 1 true "Missing calibration data" \
    "SYSTEM/HARLO calibration.dat is refused: the file is not a regular file"
# The prompt answers are read at the first prompt: here the one for the
# missing card file.
main prompt-answers ANSWERS 1 no_card_file "the prompt answers in ANSWERS cannot be read: $notRegular"
database_folder() { mkdir -p "$HARLO_HOME/database"; }
main test-database HOME/database/test_summary.db 1 database_folder \
    "The test database HOME/database/test_summary.db cannot be opened: $notRegular"

# A bare program folder, system folder and settings folder for one case.
folder_for() {
    bare_folder "$1"
    mkdir "$HARLO_HOME/report_files"
}

folder_for converter
data="$HARLO_HOME/data_files/HARLOL_H-000001.harlo_data"
fifo "$data"
run harlozarnl_to_ascii "$data"
check "harlozarnl_to_ascii data file" 1 "$data failed: The data file cannot be opened for reading: $notRegular"

# The report program: a FIFO as the report input file, as the first chart
# picture of a harmonics report, or as the defaults file.
report() {
    local name=$1 file=$2
    shift 2
    folder_for "report-$name"
    input="$HARLO_HOME/report_files/R-000123.rpt_runtime"
    cp "$golden/harmonics_class_a_rule200.rpt" "$input"
    file=$(expand "$file")
    fifo "$file"
    run harlozarnl_report_word -- "$input"
    check "harlozarnl_report_word $name" 1 "$file" "$@"
}
report input-file HOME/report_files/R-000123.rpt_runtime "cannot be read: $notRegular"
report chart-picture HOME/report_files/R-000123.wmf_top "cannot be read: $notRegular"
report harlozarnl.defaults HOME/harlozarnl.defaults "cannot be read: $notRegular"

# The configuration editor's first calibration: the calibration text file,
# else the old calibration file, is refused by name and nothing is stored.
editor() {
    local name=$1 file=$2
    folder_for "editor-$name"
    mkdir -p "$HARLO_SYSTEM_DIR/iec1000/cal"
    fifo "$HARLO_SYSTEM_DIR/$file"
    printf 'Ok\nNo\n' >"$folder/answers"
    HARLO_PROMPT=scripted HARLO_PROMPT_SCRIPT="$folder/answers" run harlol_config
    check "harlol_config $name" 0 "$HARLO_SYSTEM_DIR/$file is not" "the file is not a regular file"
}
editor calibration-file "HARLO calibration.dat"
editor cal3c.dat "iec1000/cal/cal3c.dat"

# The databases of the configuration editor and of the calibration program:
# the file and why, each said once.
database() {
    local program=$1 file=$2 title=$3
    folder_for "database-$program"
    mkdir -p "$HARLO_HOME/database"
    fifo "$HARLO_HOME/$file"
    printf 'Ok\n' >"$folder/answers"
    HARLO_PROMPT=scripted HARLO_PROMPT_SCRIPT="$folder/answers" run "$program"
    check "$program $file" 1 "[message] $program: $title $HARLO_HOME/$file cannot be opened: $notRegular"
}
database harlol_config database/test_summary.db "The database"
database cal_harlol database/calibrate.db "The calibration database"

[ "$failures" -eq 0 ] && echo "every program refused each FIFO at once, naming it"
[ "$failures" -eq 0 ]
