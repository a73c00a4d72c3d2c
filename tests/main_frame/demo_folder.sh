# Sourced by the tests that run the whole program unattended.
#
# demo_folder FOLDER DEMO ANSWERS SETUP-SED-EXPRESSION...: a program folder,
# system folder and settings folder under FOLDER, exported for the program,
# on the demonstration's simulated card and calibration; the prompt answers
# (one a line) in FOLDER/answers; and FOLDER/setup.harlo_setup, the
# demonstration's setup without countdown, edited by the expressions.
demo_folder() {
    local folder=$1 demo=$2 answers=$3
    shift 3
    export HARLO_HOME="$folder/home" HARLO_SYSTEM_DIR="$folder/system" XDG_CONFIG_HOME="$folder/config"
    export HARLO_PROMPT_SCRIPT="$folder/answers"
    mkdir -p "$HARLO_HOME/data_files" "$XDG_CONFIG_HOME" && mkdir -m 700 "$HARLO_SYSTEM_DIR"
    printf 'MNI\r\n' >"$HARLO_HOME/cardtype.txt"
    cp "$demo/simcard.ini" "$demo/commands.lst" "$HARLO_HOME/"
    cp "$demo/HARLO calibration.dat" "$HARLO_SYSTEM_DIR/"
    printf '%s' "$answers" >"$HARLO_PROMPT_SCRIPT"
    local edits=(-e 's/^Wait Time = .*/Wait Time = 0\r/')
    local expression
    for expression in "$@"; do
        edits+=(-e "$expression")
    done
    sed "${edits[@]}" "$demo/Steady_A.harlo_setup" >"$folder/setup.harlo_setup"
}
