#!/usr/bin/env bash
# The main program run unattended with its source on the LAN (the simulated
# source, harlo_simsource, on the simulated bench) that cannot be identified
# as the test is set up: it names a model that is not in the model table,
# or its answer to "*idn?" never ends (a flood of "9" without a line end,
# through a relay), which closes the link at the bound of one reply. The
# operator is asked once whether to try again, with the code of a failed
# identification and its cause (the model and the model table, or the
# reply past 4096 bytes), and never told that the source stopped answering.
# Answered No, the test goes on without computer control of the source,
# whose output nobody switched on: it is recorded as aborted (its signal is
# too weak), the second test does not start, and the run ends with exit
# code 1. With the README's answer file, which answers nothing, the run
# ends at the question with 1, before any test began, recording none.
set -euo pipefail
program=$1 simsource=$2 demo=$3
source "$(dirname "$0")/demo_folder.sh"
unattended_work kill_started

# run NAME KIND ANSWERED: the source of KIND (unknown-model or flood) on the
# LAN; the prompts answered (No, then Ok to every message) when ANSWERED is
# yes, else with the README's answer file.
run() {
    local name=$1 kind=$2 answered=$3
    local folder="$work/$name" answers options=() port
    answers=$(prompt_answers "$demo" "$answered" $'No\nOk\nOk\nOk\n')
    demo_folder "$folder" "$demo" "$answers" 's/^Default duration = .*/Default duration = 0.1\r/' \
        's/^Interface method = .*/Interface method = 5\r/'
    # Two groups, each switching the source's output on for its test.
    printf '2,0\r\nVOLT 230\r\nOUTP 1\r\n2,0\r\nVOLT 230\r\nOUTP 1\r\n0\r\n' >"$HARLO_HOME/commands.lst"
    [ "$kind" != unknown-model ] || options=(--model SIM-X999)
    "$simsource" --port 0 "${options[@]}" >"$folder/source.out" 2>"$folder/source.err" &
    pids+=($!)
    port=$(listening_port "$folder/source.out")
    [ -n "$port" ] || { echo "$name: the simulated source did not start"; failures=$((failures + 1)); return; }
    if [ "$kind" = flood ]; then
        # The flood comes from the first reply on.
        touch "$folder/flood-now"
        /usr/bin/python3 "$(dirname "$0")/flooding_proxy.py" "$port" "$folder/flood-now" $((1 << 20)) \
            >"$folder/proxy.out" 2>"$folder/proxy.err" &
        pids+=($!)
        port=$(listening_port "$folder/proxy.out")
        [ -n "$port" ] || { echo "$name: the relay did not start"; failures=$((failures + 1)); return; }
    fi
    source_on_lan "$port"

    local status=0
    # The guard only ends a run that hangs; a sound run ends within a minute.
    timeout 200 "$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" || status=$?

    local cause
    if [ "$kind" = unknown-model ]; then
        cause='The model "SIM-X999" is not in the model table.'
    else
        cause="The link to the source at IP address 127.0.0.1, port $port is closed: its reply passed 4096 bytes,"
        cause+=" more than any reply of a source."
    fi
    # The question, as it is echoed, once: its lines without their line ends.
    local question expected stopped ends verdicts
    question=$(tr -d '\r' <"$folder/stderr" | grep -A4 -F "[message] Communication with power source failure:" || true)
    expected="[message] Communication with power source failure: "
    expected+="The source at IP address 127.0.0.1, port $port did not identify itself:"
    expected=$(printf '%s\n' "$expected" "E1001" "$cause" "" "Do you want to try again?")
    stopped=$(grep -c "stopped answering" "$folder/stderr" || true)
    ends=$(output_dat_ends)
    verdicts=$(test_verdicts "$demo")
    if [ "$status" -ne 1 ]; then
        echo "$name: exit code $status, not 1"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$question" != "$expected" ]; then
        echo "$name: the question was not asked once, with E1001 and \"$cause\""
        cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$stopped" -ne 0 ]; then
        echo "$name: the source was told to have stopped answering"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ -e "$HARLO_HOME/data_files/HARLOL_H-000002.harlo_data" ]; then
        echo "$name: the second test started"; failures=$((failures + 1))
    elif [ "$answered" = yes ] && { [ "$ends" != "Aborted|" ] ||
        [[ "$verdicts" != "Test 1 (harmonics): Aborted, No verdict: the test was aborted. $weak_signal, source "* ]]; }; then
        echo "$name: the test's records say: $verdicts [$ends]"; cat "$folder/stderr"; failures=$((failures + 1))
    elif [ "$answered" = no ] && { [ -e "$HARLO_HOME/output.dat" ] ||
        [ -e "$HARLO_HOME/data_files/HARLOL_H-000001.harlo_data" ]; }; then
        echo "$name: a test began before the unanswered question"; failures=$((failures + 1))
    fi
}

run unknown-model unknown-model yes
run flood flood yes
run unknown-model-unanswered unknown-model no
run flood-unanswered flood no
[ "$failures" -eq 0 ]
