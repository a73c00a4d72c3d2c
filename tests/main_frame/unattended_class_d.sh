#!/usr/bin/env bash
# The main program run unattended, headless, on the simulated card, with the
# demonstration's setup made a Class D test whose rated power is measured
# first (a measuring run of 2 s, its values accepted), with an entered rated
# power of 500 W in range, as the setup asks. A measured rated power is W,
# as an entered one: the test is recorded with the load's power, 230 V x
# 5 A x cos(10 degrees) = 1132.5 W (the harmonics of the simulated card's
# load carry no power on a clean supply), single-phase and three-phase
# ("Fix option = 0": the phases' average); its power factor values are 0.
#
# Then the limits that the measured rated power gives, with the simulated
# source on the LAN: a load of 2 A in phase with the voltage and 0.135 A of
# order 13, measured at 230 V (460 W), tested at 226 V (452 W, within 10 %
# of the rated power, so the rated power holds). Every odd order's limit is
# its Class D rate times 460 W (3.4, 1.9, 1.0, 0.5, 0.35 mA/W for orders 3
# to 11, 3.85/n mA/W from 13 on); order 13 is at 0.135 / 0.13623 = 99.1 %
# of its limit and the test passes. Limits on the test's own 452 W would
# put it at 100.9 % and fail it.
set -euo pipefail
program=$1 simsource=$2 demo=$3
source "$(dirname "$0")/demo_folder.sh"
unattended_work stop_source

# recorded_values: the rated values of the test database's one test,
# "value11 value12 value13 value21 value22 value23".
recorded_values() {
    /usr/bin/python3 - "$HARLO_HOME/database/test_summary.db" <<'PYTHON' 2>&1 || true
import sqlite3, sys
with sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True) as db:
    for row in db.execute("SELECT fix_value11, fix_value12, fix_value13, fix_value21, fix_value22, fix_value23"
                          " FROM Test_summary"):
        print(" ".join(f"{value:g}" for value in row))
PYTHON
}

# rated_power_recorded NAME WATTS: the one test was recorded with the rated
# power WATTS (within 0.5 %) on each phase and power factor values of 0.
rated_power_recorded() {
    local values
    values=$(recorded_values)
    if ! awk -v watts="$2" '{ for (p = 1; p <= 3; ++p) if (!($p > watts * 0.995 && $p < watts * 1.005)) exit 1
                              for (p = 4; p <= 6; ++p) if ($p != 0) exit 1 }
                            END { if (NR != 1) exit 1 }' <<<"$values"; then
        echo "$1: recorded with the rated values [$values], not $2 W on each phase and factors of 0"; return 1
    fi
}

# measured_test_completed NAME: the program run on $folder's setup offered
# the measured values once and recorded one test, completed.
measured_test_completed() {
    one_test_completed "$1" 400 || return 1
    if [ "$(grep -c '^\[message\] Determine fixed values: ' "$folder/stderr")" -ne 1 ]; then
        echo "$1: the measured values were not offered once"; cat "$folder/stderr"; return 1
    fi
}

# measured NAME SETUP-SED-EXPRESSION...: the demonstration's Class D setup,
# rated power measured, changed by the expressions; its box on the rated
# power and the values offered are answered Ok and Yes.
measured() {
    local name=$1
    shift
    folder="$work/$name"
    demo_folder "$folder" "$demo" $'Ok\nYes\n' \
        's/^Harmonics class = .*/Harmonics class = 3\r/' 's/^Class D rated value = .*/Class D rated value = 500\r/' \
        's/^Fixed dura = .*/Fixed dura = 2\r/' 's/^Default duration = .*/Default duration = 0.02\r/' "$@"
    measured_test_completed "$name" && rated_power_recorded "$name" 1132.53
}

# limits_on_the_rated_power: the Class D test whose rated power is measured
# at 230 V and tested at 226 V, from the simulated source.
limits_on_the_rated_power() {
    local name=limits
    folder="$work/$name"
    demo_folder "$folder" "$demo" $'Ok\nYes\n' \
        's/^Harmonics class = .*/Harmonics class = 3\r/' 's/^Class D fixed = .*/Class D fixed = 1\r/' \
        's/^Class D rated value = .*/Class D rated value = 500\r/' 's/^Fixed dura = .*/Fixed dura = 2\r/' \
        's/^Default duration = .*/Default duration = 0.02\r/' 's/^Interface method = .*/Interface method = 5\r/'
    sed -i -e 's/^current = .*/current = 2/' -e 's/^current_angle = .*/current_angle = 0/' \
        -e 's/^current_harmonics = .*/current_harmonics = 13:0.135:0/' "$HARLO_HOME/simcard.ini"
    printf '2,0\r\nVOLT 230\r\nOUTP 1\r\n1,0\r\nVOLT 226\r\n0\r\n' >"$HARLO_HOME/commands.lst"
    local port
    start_source "$name" || return 1
    measured_test_completed "$name" || { end_source; return 1; }
    end_source
    rated_power_recorded "$name" 460 || return 1
    local limits
    limits=$(/usr/bin/python3 - "$HARLO_HOME/database/test_summary.db" <<'PYTHON' 2>&1 || true
import sqlite3, sys
rates = {3: 3.4, 5: 1.9, 7: 1.0, 9: 0.5, 11: 0.35}
wrong = []
with sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True) as db:
    (volts,) = db.execute("SELECT mean FROM Rms_summary WHERE trim(Parameter) = 'V_rms'").fetchone()
    if abs(volts - 226) > 0.5:
        wrong.append(f"tested at {volts:.2f} V, not 226 V")
    rows = {n: (limit, pct, verdict) for n, limit, pct, verdict in
            db.execute("SELECT Harm_no, limit1, pct_over1, pf_all FROM Harmonics")}
    for n in range(3, 40, 2):
        expected = rates.get(n, 3.85 / n) * 0.460
        limit, pct, verdict = rows.get(n, (None, None, None))
        if limit is None or abs(limit - expected) > expected * 0.005:
            wrong.append(f"order {n}: limit {limit}, not {expected:.5f} A")
    limit, pct, verdict = rows.get(13, (None, None, None))
    if pct is None or abs(pct - 99.1) > 0.3 or verdict != "Pass":
        wrong.append(f"order 13: {pct} % of its limit, {verdict}, not 99.1 %, Pass")
print("; ".join(wrong))
PYTHON
)
    if [ -n "$limits" ]; then
        echo "$name: $limits"; return 1
    elif [ "$(test_verdicts "$demo")" != "Test 1 (harmonics): Completed, Pass, source OK" ]; then
        echo "$name: the test's record says: $(test_verdicts "$demo")"; return 1
    fi
}

measured single_phase 's/^Class D fixed = .*/Class D fixed = 1\r/' || failures=$((failures + 1))
measured three_phase_averaged 's/^Class D fixed = .*/Class D fixed = 1\r/' \
    's/^Load type = .*/Load type = 2\r/' 's/^Fix option = .*/Fix option = 0\r/' || failures=$((failures + 1))
limits_on_the_rated_power || failures=$((failures + 1))
[ "$failures" -eq 0 ]
