# Shared by run.sh and test.sh: install what is missing, then configure and
# build quietly, showing a step's output only when it fails.

set -euo pipefail

HARLO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
HARLO_LOGS="$HARLO_ROOT/build-logs"
mkdir -p "$HARLO_LOGS"

# step NAME COMMAND...: runs the command with its output kept in a log; on
# failure prints the log and stops with the step's name.
step() {
    local name=$1; shift
    local log="$HARLO_LOGS/$(echo "$name" | tr ' /' '__').log"
    if ! "$@" >"$log" 2>&1; then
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
    echo "== Fuzz targets over their seeds"
    ctest --test-dir "$HARLO_ROOT/build-fuzz" -L fuzz --output-on-failure --parallel "$(jobs)" \
        || { echo "FAILED: fuzz targets (findings in build-fuzz/fuzz/findings)" >&2; exit 1; }
}

# The sanitizer build: the analysis library and the plain platform code, or
# with HARLO_SANITIZE_ALL=1 the whole suite, Qt programs and tests included.
sanitize_tree() { [ "${HARLO_SANITIZE_ALL:-0}" = 1 ] && echo build-sanitize-all || echo build-sanitize; }
sanitize_with_qt() { [ "${HARLO_SANITIZE_ALL:-0}" = 1 ] && echo ON || echo OFF; }
