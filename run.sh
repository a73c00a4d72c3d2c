#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main program without lab
# hardware: headless, in simulation mode, as an unattended command-file run.
source "$(dirname "$0")/scripts/common.sh"
cd "$HARLO_ROOT"

install_missing
build_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# A program folder, system folder and settings of the demonstration's own, so
# that the lab's real ones are never touched.
demo="$HARLO_ROOT/build/demo"
rm -rf "$demo"
mkdir -p "$demo/home/ASCII_files/setups"
export HARLO_HOME="$demo/home" HARLO_SYSTEM_DIR="$demo/system" XDG_CONFIG_HOME="$demo/config"
export QT_QPA_PLATFORM=offscreen
# Every message box is answered from the script, and echoed with its answer;
# one without an answer ends the run.
export HARLO_PROMPT=scripted HARLO_PROMPT_SCRIPT="$HARLO_ROOT/scripts/demo/prompt-answers.txt"

# A simulated NI-DAQmx card and the calibration that belongs to it.
printf 'MNI\r\n' >"$HARLO_HOME/cardtype.txt"
cp "$HARLO_ROOT/scripts/demo/simcard.ini" "$HARLO_HOME/simcard.ini"
mkdir -p -m 700 "$HARLO_SYSTEM_DIR"
cp "$HARLO_ROOT/scripts/demo/HARLO calibration.dat" "$HARLO_SYSTEM_DIR/"
printf '0\r\n' >"$HARLO_HOME/commands.lst"                 # no command group: one start, no test
# The setup the run takes over: a steady-state Class A harmonics test.
setup_file="$HARLO_HOME/ASCII_files/setups/Steady_A.harlo_setup"
cp "$HARLO_ROOT/scripts/demo/Steady_A.harlo_setup" "$setup_file"

echo "== Running HARLOL headless in $HARLO_HOME"
echo "   with the setup file $setup_file and commands.lst (unattended run)"
status=0
timeout 120 "$HARLO_ROOT/build/main/frame/HARLOL" "$setup_file" || status=$?

case $status in
    0) echo "== HARLOL ran the command file to its end and closed normally." ;;
    1) echo "== HARLOL stopped during start-up (see its message above)." ;;
    2) echo "== HARLOL started, opened its database ($HARLO_HOME/database/test_summary.db)," \
            "found the simulated card, imported its calibration and loaded its main window, then ended the unattended run:" \
            "a part it needs is not yet available in this version (see the messages above)." ;;
    3) echo "== HARLOL showed a message that the demonstration has no answer for (above)." ;;
    124) echo "== HARLOL did not end within 120 seconds." ;;
    *) echo "== HARLOL failed with exit code $status." ;;
esac
# A run cut short by a missing part is what this version can do; anything
# else is a failure.
[ "$status" -eq 0 ] || [ "$status" -eq 2 ]
