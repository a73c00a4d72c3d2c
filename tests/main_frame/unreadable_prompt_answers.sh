#!/usr/bin/env bash
# The main program, headless, whose file of prompt answers cannot be read:
# a folder, a FIFO, a device, no file, random bytes, a file of 2 MB. The
# first message that needs an answer (no card chosen at start-up; the
# fixed values of a measuring run, which the end of the run then closes)
# is shown on standard error, then why the answers cannot be read, once,
# and the program ends with exit code 1.
set -euo pipefail
program=$1 demo=$2
source "$(dirname "$0")/demo_folder.sh"
unattended_work

# run NAME ANSWERS REASON [MEASURING]: the program with the answers ANSWERS
# must show the first message that needs an answer and say once that ANSWERS
# cannot be read for REASON; at start-up without a card, or, with
# MEASURING, at the end of a measuring run of 2 s.
run() {
    local name=$1 answers=$2 reason=$3 measuring=${4:-}
    local folder="$work/$name"
    demo_folder "$folder" "$demo" "" \
        's/^Harmonics class = .*/Harmonics class = 2\r/' 's/^Class C fixed = .*/Class C fixed = 1\r/' \
        's/^Fixed dura = .*/Fixed dura = 2\r/'
    local message='[message] Determine fixed values: Do you want to accept the determined value(s)?'
    if [ -z "$measuring" ]; then
        rm "$HARLO_HOME/cardtype.txt"
        message='[message] Required a selected A/D card: No A/D card is chosen: '
    fi
    export HARLO_PROMPT_SCRIPT=$answers
    local status=0
    timeout 200 "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" || status=$?
    local told="harlo: the prompt answers in $answers cannot be read: $reason; stopping"
    if [ "$status" -ne 1 ]; then
        echo "$name: exit code $status, not 1"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$(grep -cF "$message" "$folder/stderr")" -ne 1 ]; then
        echo "$name: the message that needed an answer was not shown once:"; cat "$folder/stderr"
        failures=$((failures + 1))
    elif [ "$(grep -c 'cannot be read' "$folder/stderr")" -ne 1 ] || ! grep -qxF "$told" "$folder/stderr"; then
        echo "$name: not told once: $told"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$(grep -n 'cannot be read' "$folder/stderr" | cut -d: -f1)" -lt \
           "$(grep -nF "$message" "$folder/stderr" | cut -d: -f1)" ]; then
        echo "$name: told before the message it was to answer"; cat "$folder/stderr"; failures=$((failures + 1))
    fi
}

answers="$work/answers"
mkdir -p "$answers/folder"
mkfifo "$answers/fifo"
{ printf '\001'; head -c 4096 /dev/urandom | tr '\n' x; } >"$answers/random"
head -c 2000000 /dev/zero >"$answers/large"
run folder "$answers/folder" "it is a folder, not a regular file"
run fifo "$answers/fifo" "it is a FIFO, not a regular file"
run device /dev/null "it is a device, not a regular file"
run missing "$answers/missing" "No such file or directory"
line1="line 1 is not an answer (Ok, Cancel, Yes, No, Retry, Abort, Ignore, input:<text>, input-cancel or file:<path>)"
run random "$answers/random" "$line1"
run large "$answers/large" "it holds 2000000 bytes, more than the 1048576 that a file of answers may hold"
run measuring "$answers/folder" "it is a folder, not a regular file" measuring
[ "$failures" -eq 0 ]
