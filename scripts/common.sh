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

# build_tree DIR [cmake options...]
build_tree() {
    local dir=$1; shift
    step "configure $dir" cmake -S "$HARLO_ROOT" -B "$HARLO_ROOT/$dir" -G Ninja "$@"
    step "build $dir" cmake --build "$HARLO_ROOT/$dir" --parallel "$(jobs)"
}

# The tree that run.sh and test.sh share, built as CI builds it (warnings
# are errors), so that one build serves both scripts.
build_main_tree() {
    build_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARLO_WERROR=ON
}

# summarise_tests LOG: from CTest's output, a line per test target (the test
# name up to its first dot: the executable of GoogleTest cases, the whole
# name of a test of its own), the failed tests with their output in full,
# and CTest's summary line last.
summarise_tests() {
    awk -v logfile="$1" '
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
                passed[target]++
            } else if (result ~ /Skipped +[0-9.]+ sec *$/ || result ~ /Not Run \(Disabled\)/) {
                skipped[target]++
            } else {
                failed[target]++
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
            }
            print "   CTest\047s whole output: " logfile
            if (total != "") print total
            if (summary != "") print summary
        }' "$1"
}

# run_tests TITLE DIR: runs every test of a build tree; reports them as
# summarise_tests does, keeping CTest's whole output in a log. Fails when a
# test fails.
run_tests() {
    local title=$1 dir=$2
    local log="$HARLO_LOGS/tests_$dir.log" status=0
    echo "== $title"
    ctest --test-dir "$HARLO_ROOT/$dir" --output-on-failure --parallel "$(jobs)" >"$log" 2>&1 || status=$?
    summarise_tests "$log"
    return "$status"
}

# The fuzz build (clang, libFuzzer, the sanitizers) in build-fuzz: only the
# fuzz targets and what they link are built.
build_fuzz_tree() {
    step "configure build-fuzz" cmake -S "$HARLO_ROOT" -B "$HARLO_ROOT/build-fuzz" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHARLO_FUZZ=ON
    step "build build-fuzz" cmake --build "$HARLO_ROOT/build-fuzz" --target harlo_fuzz_targets --parallel "$(jobs)"
}

# Runs every fuzz target over its seeds and a few seconds more, so that a
# reader that crashes fails the run. Skipped when clang is not installed.
fuzz_readers() {
    if ! command -v clang++ >/dev/null; then
        echo "== Fuzz targets skipped: clang++ is not installed"
        return 0
    fi
    build_fuzz_tree
    run_tests "Fuzz targets over their seeds" build-fuzz \
        || { echo "FAILED: fuzz targets (findings in build-fuzz/fuzz/findings)" >&2; exit 1; }
}

# The sanitizer build: the analysis library and the plain platform code, or
# with HARLO_SANITIZE_ALL=1 the whole suite, Qt programs and tests included.
sanitize_tree() { [ "${HARLO_SANITIZE_ALL:-0}" = 1 ] && echo build-sanitize-all || echo build-sanitize; }
sanitize_with_qt() { [ "${HARLO_SANITIZE_ALL:-0}" = 1 ] && echo ON || echo OFF; }
