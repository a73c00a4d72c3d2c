#!/usr/bin/env bash
# The main program run unattended with its source on the LAN (the simulated
# source, harlo_simsource, on the simulated bench, reached through a relay),
# whose reply never ends: once the first test has analysed its first
# windows, 32 MiB of "9" without a line end come from the source. The
# program holds no more of them than the bound of one reply: its memory
# does not grow by the flood. It reads the flood where the end of the test
# asks the source for its output, closes the link, says once which link and
# why, and ends the test aborted in every record (its Test_summary record,
# whose note gives that message, its lines joined; its output.dat line); the
# second test does not start, and the run ends with exit code 1.
set -euo pipefail
program=$1 simsource=$2 demo=$3
source "$(dirname "$0")/demo_folder.sh"
unattended_work kill_started
flood=$((32 << 20))

folder="$work/flood"
# A test of 1.2 s after a countdown of 1 s.
demo_folder "$folder" "$demo" $'Ok\nOk\nOk\nOk\n' 's/^Default duration = .*/Default duration = 0.02\r/' \
    's/^Wait Time = .*/Wait Time = 1\r/' 's/^Interface method = .*/Interface method = 5\r/'
# Two groups, each switching the source's output on for its test.
printf '2,0\r\nVOLT 230\r\nOUTP 1\r\n2,0\r\nVOLT 230\r\nOUTP 1\r\n0\r\n' >"$HARLO_HOME/commands.lst"
"$simsource" --port 0 >"$folder/source.out" 2>"$folder/source.err" &
pids+=($!)
source_port=$(listening_port "$folder/source.out")
[ -n "$source_port" ] || { echo "the simulated source did not start"; exit 1; }
/usr/bin/python3 "$(dirname "$0")/flooding_proxy.py" "$source_port" "$folder/flood-now" "$flood" \
    >"$folder/proxy.out" 2>"$folder/proxy.err" &
pids+=($!)
port=$(listening_port "$folder/proxy.out")
[ -n "$port" ] || { echo "the relay did not start"; exit 1; }
source_on_lan "$port"

"$program" "$folder/setup.harlo_setup" 2>"$folder/stderr" &
program_pid=$!
pids+=("$program_pid")
# The program's peak of resident memory (kB) so far.
peak() { sed -n 's/^VmHWM:\s*\([0-9]*\) kB$/\1/p' "/proc/$program_pid/status" 2>/dev/null || true; }
# The flood comes once the test has written its first windows, when what
# the test holds for its run is in place.
first="$HARLO_HOME/data_files/HARLOL_H-000001.harlo_data"
while kill -0 "$program_pid" 2>/dev/null && [ "$(stat -c %s "$first" 2>/dev/null || echo 0)" -le 2630 ]; do
    sleep 0.1
done
before=$(peak)
touch "$folder/flood-now"
after=$before
# The guard only ends a program that goes on for minutes.
for _ in $(seq 1200); do
    kill -0 "$program_pid" 2>/dev/null || break
    now=$(peak)
    [ -z "$now" ] || after=$now
    sleep 0.1
done
kill -KILL "$program_pid" 2>/dev/null || true
status=0
wait "$program_pid" || status=$?

told="The link to the source at IP address 127.0.0.1, port $port is closed: its reply passed 4096 bytes, more than any reply of a source."
times=$(tr -d '\r' <"$folder/stderr" | grep -cxF "$told" || true)
verdicts=$(test_verdicts "$demo")
ends=$(output_dat_ends)
fail() { echo "$1"; failures=$((failures + 1)); }
[ "$status" -eq 1 ] || fail "exit code $status, not 1"
[ -n "$before" ] || fail "the test ended before the flood"
[ "$times" -eq 1 ] || fail "\"$told\" was told $times times"
[ "$((after - ${before:-0}))" -lt $((flood / 2048)) ] ||
    fail "the program's memory grew by $((after - ${before:-0})) kB during a flood of $((flood / 1024)) kB"
# The note gives the whole message, its two lines joined.
noted="No verdict: the test was aborted. Source control failure.  Please check. $told"
[[ "$verdicts" == "Test 1 (harmonics): Aborted, $noted, source "* ]] ||
    fail "the test's record says: $verdicts"
[ "$ends" = "Aborted|" ] || fail "output.dat lines end: [$ends]"
[ ! -e "$HARLO_HOME/data_files/HARLOL_H-000002.harlo_data" ] || fail "the second test started"
[ "$failures" -eq 0 ] || { cat "$folder/stderr"; exit 1; }
