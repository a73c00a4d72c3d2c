# Shared by run.sh and test.sh: install what is missing, then configure and
# build quietly (a progress line every few seconds, a step's whole output
# only when it fails), and run the tests with a line per test target.

set -euo pipefail

HARLO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
HARLO_LOGS="$HARLO_ROOT/build-logs"
mkdir -p "$HARLO_LOGS"

# Seconds between two progress lines of a build that is not shown on a
# terminal.
HARLO_PROGRESS_SECONDS=5

# show_progress: passes on Ninja's status lines ("[12/537] Building CXX
# object ...") from its input. On a terminal they take turns on one line,
# as Ninja shows them; elsewhere (a log, CI) the first is shown, then at most
# one every few seconds, and the last.
show_progress() {
    local line held="" shown_at=$((SECONDS - HARLO_PROGRESS_SECONDS)) width=0
    [ -t 1 ] && width=$(tput cols 2>/dev/null || echo 80)
    while IFS= read -r line; do
        [[ $line =~ ^\[[0-9]+/[0-9]+\]\  ]] || continue
        held="   $line"
        if (( width > 0 )); then
            printf '\r\033[K%s' "${held:0:width-1}"
        elif (( SECONDS - shown_at >= HARLO_PROGRESS_SECONDS )); then
            echo "$held"
            held="" shown_at=$SECONDS
        fi
    done
    if (( width > 0 )); then
        [ -z "$held" ] || printf '\n'
    elif [ -n "$held" ]; then
        echo "$held"
    fi
}

# step NAME COMMAND...: runs the command with its output kept in a log,
# showing a build's progress; on failure prints the log and stops with the
# step's name.
step() {
    local name=$1; shift
    local log="$HARLO_LOGS/$(echo "$name" | tr ' /' '__').log"
    echo "== $name"
    if ! "$@" 2>&1 | tee "$log" | show_progress; then
        echo "FAILED: $name" >&2
        tail -n 200 "$log" >&2
        echo "FAILED: $name (full log: $log)" >&2
        exit 1
    fi
}

install_missing() {
    local missing=()
    local package
    while read -r package; do
        case "$package" in ''|'#'*) continue ;; esac
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done < "$HARLO_ROOT/scripts/packages.txt"
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    step "apt-get update" "${sudo[@]}" apt-get update -q
    step "apt-get install" "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# HARLO_JOBS limits the parallel build and test jobs on a shared machine.
jobs() { echo "${HARLO_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# build_tree DIR TARGETS [cmake options...]: configures the tree and builds
# the targets (a space-separated list; "all" for everything).
build_tree() {
    local dir=$1 targets=$2; shift 2
    step "configure $dir" cmake -S "$HARLO_ROOT" -B "$HARLO_ROOT/$dir" -G Ninja "$@"
    # shellcheck disable=SC2086 # the targets are words
    step "build $dir" cmake --build "$HARLO_ROOT/$dir" --parallel "$(jobs)" --target $targets
}

# The code of RelWithDebInfo (-O2, asserts off) without its debug
# information, which took a third of the compile time and most of the link
# time: a failing test is read from its output.
main_tree_options=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DHARLO_WERROR=ON)

# The tree that run.sh and test.sh share, built as CI builds it (warnings
# are errors), so that one build serves both scripts: everything for the
# tests, the programs alone for a demonstration.
build_main_tree() { build_tree build all "${main_tree_options[@]}"; }
build_programs() { build_tree build harlo_programs "${main_tree_options[@]}"; }

# The sanitizer tree, clang with AddressSanitizer and
# UndefinedBehaviorSanitizer: the tests of the parts without Qt (with
# HARLO_SANITIZE_ALL=1 every test, the Qt programs' included), and the fuzz
# targets, whose libraries are built for libFuzzer's coverage too. At -O1:
# at -O0 the whole-test tests take several times as long under the
# sanitizers, and -O1 keeps every check (asserts stay on). Line tables are
# all the debug information a sanitizer's report needs for the file and line
# of each frame. Its warnings are clang's own, over code that the main tree
# checks with warnings as errors: they are shown, not errors.
sanitize_tree() { [ "${HARLO_SANITIZE_ALL:-0}" = 1 ] && echo build-sanitize-all || echo build-sanitize; }
# build_sanitize_tree [TARGETS]: builds the targets given, or what test.sh
# runs there.
build_sanitize_tree() {
    local qt_tests=OFF targets="harlo_tests harlo_fuzz_targets"
    if [ "${HARLO_SANITIZE_ALL:-0}" = 1 ]; then
        qt_tests=ON targets=all
    fi
    targets=${1:-$targets}
    # A tree that an older script configured with another compiler cannot be
    # moved to clang in place: CMake would stop at its cache.
    local cache="$HARLO_ROOT/$(sanitize_tree)/CMakeCache.txt"
    if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$cache"; then
        echo "== $(sanitize_tree) was configured with another compiler: it is made again with clang"
        rm -rf "${HARLO_ROOT:?}/$(sanitize_tree)"
    fi
    build_tree "$(sanitize_tree)" "$targets" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
        -DHARLO_SANITIZE=ON -DHARLO_FUZZ=ON -DHARLO_QT_TESTS=$qt_tests -DHARLO_BENCH=OFF -DHARLO_WERROR=OFF
}

# summarise_tests LOG: from CTest's output, a line per test target (the test
# name up to its first dot: the executable of GoogleTest cases, the whole
# name of a test of its own), the failed tests with their output in full,
# and CTest's summary line last. The counts go to LOG.counts as "passed
# failed skipped".
summarise_tests() {
    awk -v logfile="$1" -v countfile="$1.counts" '
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
            collecting = 0
            result = $0
            sub(/^ *[0-9]+\/[0-9]+ Test +#/, "", result)
            number = result + 0
            sub(/^[0-9]+: /, "", result)
            target = result
            sub(/ .*/, "", target)
            sub(/\..*/, "", target)
            if (!(target in passed)) {
                passed[target] = 0; skipped[target] = 0; failed[target] = 0
                first[target] = number
            }
            if (number < first[target]) first[target] = number
            if (number > last) last = number
            if (result ~ / Passed +[0-9.]+ sec *$/) {
                passed[target]++; all_passed++
            } else if (result ~ /Skipped +[0-9.]+ sec *$/ || result ~ /Not Run \(Disabled\)/) {
                skipped[target]++; all_skipped++
            } else {
                failed[target]++; all_failed++
                collecting = 1
                failures = failures $0 "\n"
            }
            next
        }
        /^ +Start +[0-9]+: / { collecting = 0; next }
        /^[0-9]+% tests passed/ { collecting = 0; summary = $0; next }
        /^Total Test time/ { total = $0; next }
        collecting { failures = failures $0 "\n" }
        END {
            # In the order CTest numbers the tests: the order of the targets
            # in the source tree.
            for (t in first) owner[first[t]] = t
            for (n = 1; n <= last; n++) {
                if (!(n in owner)) continue
                t = owner[n]
                line = sprintf("   %-42s %5d passed", t, passed[t])
                if (skipped[t]) line = line sprintf(", %d skipped", skipped[t])
                if (failed[t]) line = line sprintf(", %d FAILED", failed[t])
                print line
            }
            if (failures != "") {
                sub(/\n+$/, "", failures)
                printf "== Failed tests, with their output\n%s\n\n", failures
            }
            if (summary == "") {
                print "   CTest ran no test; its output:"
                while ((getline line < logfile) > 0) print "   " line
                all_failed++
            }
            print "   CTest\047s whole output: " logfile
            if (total != "") print total
            if (summary != "") print summary
            printf "%d %d %d\n", all_passed, all_failed, all_skipped > countfile
        }' "$1"
}

# Tests passed, failed and skipped over every test run of this script.
HARLO_PASSED=0 HARLO_FAILED=0 HARLO_SKIPPED=0

# start_tests DIR [PARALLEL]: starts every test of a build tree in the
# background, CTest's whole output going to a log. wait_tests waits for it.
start_tests() {
    local dir=$1 parallel=${2:-$(jobs)}
    local log="$HARLO_LOGS/tests_$dir.log"
    ctest --test-dir "$HARLO_ROOT/$dir" --output-on-failure --parallel "$parallel" >"$log" 2>&1 &
    HARLO_TESTS_PID=$!
}

# wait_tests TITLE DIR: waits for the tests start_tests started, then
# reports them as summarise_tests does and adds them to the run's counts.
# Fails when a test fails.
wait_tests() {
    local title=$1 dir=$2 status=0 passed failed skipped
    local log="$HARLO_LOGS/tests_$dir.log"
    wait "$HARLO_TESTS_PID" || status=$?
    echo "== $title"
    summarise_tests "$log"
    read -r passed failed skipped <"$log.counts"
    HARLO_PASSED=$((HARLO_PASSED + passed)) HARLO_FAILED=$((HARLO_FAILED + failed))
    HARLO_SKIPPED=$((HARLO_SKIPPED + skipped))
    [ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
}

# Stops tests that start_tests left running when the script ends early.
stop_background_tests() {
    if [ -n "${HARLO_TESTS_PID:-}" ] && kill -0 "$HARLO_TESTS_PID" 2>/dev/null; then
        kill "$HARLO_TESTS_PID" 2>/dev/null || true
        wait "$HARLO_TESTS_PID" 2>/dev/null || true
    fi
}

# run_tests TITLE DIR [PARALLEL]: runs every test of a build tree and
# reports them. Fails when a test fails.
run_tests() {
    start_tests "$2" "${3:-}"
    wait_tests "$1" "$2"
}

# Every stage of a script is timed; the times are printed at its end.
HARLO_STAGE_NAMES=() HARLO_STAGE_SECONDS=()
HARLO_RUN_START=$SECONDS

# stage_started NAME / stage_done NAME: the start and end of a stage, which
# may overlap with others.
declare -A HARLO_STAGE_START=()
stage_started() { HARLO_STAGE_START[$1]=$SECONDS; }
stage_done() {
    HARLO_STAGE_NAMES+=("$1")
    HARLO_STAGE_SECONDS+=($((SECONDS - HARLO_STAGE_START[$1])))
}

# timed NAME COMMAND...: runs the command as one stage.
timed() {
    local name=$1 status=0; shift
    stage_started "$name"
    "$@" || status=$?
    stage_done "$name"
    return "$status"
}

minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

# print_run_summary: each stage's time, the whole run's, and last the tests
# of the whole run in one line.
print_run_summary() {
    local status=$? i whole=$((SECONDS - HARLO_RUN_START))
    stop_background_tests
    [ "$status" -eq 0 ] || [ "$HARLO_FAILED" -gt 0 ] || echo "== The run stopped before its end (FAILED above)"
    echo "== Times on $(nproc 2>/dev/null || echo '?') cores, $(jobs) jobs"
    for i in "${!HARLO_STAGE_NAMES[@]}"; do
        printf '   %-44s %6d s  (%s)\n' "${HARLO_STAGE_NAMES[$i]}" "${HARLO_STAGE_SECONDS[$i]}" \
            "$(minutes "${HARLO_STAGE_SECONDS[$i]}")"
    done
    printf '   %-44s %6d s  (%s)\n' "whole run" "$whole" "$(minutes "$whole")"
    echo "Total: $HARLO_PASSED passed, $HARLO_FAILED failed, $HARLO_SKIPPED skipped"
    return "$status"
}
