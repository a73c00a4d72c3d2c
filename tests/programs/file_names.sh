#!/usr/bin/env bash
# A file whose name is not UTF-8 is opened by the bytes of its name: by each
# program that takes a path on its command line, and by the main program in
# a program folder of such a name. A database whose path is longer than the
# database engine takes is refused, and the message names the file and
# why. Each case runs the real program headless, with a guard that only ends
# a run that hangs (a sound run ends within seconds).
set -uo pipefail
bin=$1 demo=$2 golden=$3 seeds=$4
source "$(dirname "$0")/../main_frame/demo_folder.sh"
unattended_work
# No message is answered: a program that shows one ends, saying so.
unset HARLO_PROMPT HARLO_PROMPT_SCRIPT
# A folder name that is no UTF-8 text.
odd=$'d\xff'

# fail CASE TEXT: the case failed, as TEXT says; its standard error follows.
fail() {
    echo "$1: $2"
    cat "$folder/stderr"
    failures=$((failures + 1))
}

# run PROGRAM ARGUMENTS...: the program with the guard, $code its exit code,
# its standard error in $folder/stderr.
run() { run_guarded 120 "$@"; }

# The converter: a data file the system wrote, in a folder of that name,
# converted into the text folders that the main program prepares.
bare_folder converter
mkdir "$folder/$odd"
for text_folder in setups parameters "two cycles" "voltage waveforms" "current waveforms"; do
    mkdir -p "$HARLO_HOME/ASCII_files/$text_folder"
done
cp "$seeds/data_file/harmonics-1phase.harlo_data" "$folder/$odd/"
run harlozarnl_to_ascii "$folder/$odd/harmonics-1phase.harlo_data"
[ "$code" -eq 0 ] || fail converter "exit code $code, not 0"
[ -s "$HARLO_HOME/ASCII_files/parameters/harmonics-1phase.harlo_parameters" ] \
    || fail converter "no parameters file was written"

# The report program: a report input file and its chart pictures there.
bare_folder report
mkdir "$folder/$odd"
cp "$golden/harmonics_class_a_rule200.rpt" "$folder/$odd/R-000123.rpt_runtime"
/usr/bin/python3 - "$folder/picture.png" <<'EOF'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
rows = b''.join(b'\0' + b'\x80' * 60 for _ in range(30))  # 60 x 30 pixels of grey
header = struct.pack('>IIBBBBB', 60, 30, 8, 0, 0, 0, 0)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b'')
open(sys.argv[1], 'wb').write(png)
EOF
for picture in wmf_top wmf_bot wmf_pst wmf_plt; do
    cp "$folder/picture.png" "$folder/$odd/R-000123.$picture"
done
run harlozarnl_report_word "$folder/$odd/R-000123.rpt_runtime"
[ "$code" -eq 0 ] || fail report "exit code $code, not 0"
[ -s "$folder/$odd/R-000123.docx" ] || fail report "no document was made beside the input file"

# The main program, unattended, from a setup file in a folder of that name:
# the setup is taken over, and the command file's 0 ends the run.
folder="$work/setup-file"
demo_folder "$folder" "$demo" $'Ok\nOk\nOk\nOk\n' 's/^Default duration = .*/Default duration = 0.02\r/'
printf '0\r\n' >"$HARLO_HOME/commands.lst"
mkdir "$folder/$odd"
mv "$folder/setup.harlo_setup" "$folder/$odd/"
HARLO_PROMPT=scripted run HARLOL "$folder/$odd/setup.harlo_setup"
[ "$code" -eq 0 ] || fail "HARLOL setup file" "exit code $code, not 0"

# The main program, unattended, in a program folder of that name: one short
# test, its data file, its results and its database there.
folder="$work/program-folder"
demo_folder "$folder/$odd" "$demo" $'Ok\nOk\nOk\nOk\n' 's/^Default duration = .*/Default duration = 0.02\r/'
printf '1,0\r\nVOLT 230\r\n0\r\n' >"$HARLO_HOME/commands.lst"
mv "$folder/$odd/setup.harlo_setup" "$folder/"
HARLO_PROMPT=scripted run HARLOL "$folder/setup.harlo_setup"
[ "$code" -eq 0 ] || fail "HARLOL program folder" "exit code $code, not 0"
[ -s "$HARLO_HOME/data_files/HARLOL_H-000001.harlo_data" ] || fail "HARLOL program folder" "no data file was written"
[ -s "$HARLO_HOME/database/test_summary.db" ] || fail "HARLOL program folder" "the test database is not there"
[ "$(cut -c1-14 "$HARLO_HOME/output.dat" 2>/dev/null | tr -d ' ')" = 1 ] \
    || fail "HARLOL program folder" "output.dat does not hold the line of test 1"

# A program folder whose databases' paths are longer than the database
# engine takes; the length is counted in bytes.
folder="$work/long"
home="$folder"
while [ "${#home}" -le 600 ]; do
    home="$home/$(printf 'l%.0s' {1..100})"
done
mkdir -p "$home/database"
long() {
    local program=$1 title=$2 file=$3 told
    HARLO_HOME=$home HARLO_SYSTEM_DIR="$folder/system" XDG_CONFIG_HOME="$folder/config" \
        HARLO_PROMPT=scripted HARLO_PROMPT_SCRIPT="$folder/answers" run "$program"
    told="$title $home/$file cannot be opened: its full path has $(LC_ALL=C; x="$home/$file"; echo "${#x}") bytes"
    [ "$code" -eq 1 ] || fail "$program long path" "exit code $code, not 1"
    grep -F -- "$told, more than the " "$folder/stderr" | grep -qF " that the database engine takes" \
        || fail "$program long path" "the run did not say: $told, more than the ... that the database engine takes"
}
printf 'Ok\nOk\nOk\n' >"$folder/answers"
long HARLOL "[message] HARLOL: The test database" database/test_summary.db
long harlol_config "[message] harlol_config: The database" database/test_summary.db
long cal_harlol "[message] cal_harlol: The calibration database" database/calibrate.db

[ "$failures" -eq 0 ] && echo "every program opened each file by its name's bytes, and named each path it cannot use"
[ "$failures" -eq 0 ]
