#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, runs every test;
# then, in a clang tree under AddressSanitizer and UndefinedBehaviorSanitizer,
# runs the tests of the parts without Qt again (HARLO_SANITIZE_ALL=1: every
# test, the Qt programs' included) and every fuzz target over its seeds. It
# prints a line per test target, the failed tests in full, CTest's summary
# of each tree, each stage's time, and last one line for the whole run.
source "$(dirname "$0")/scripts/common.sh"
cd "$HARLO_ROOT"

trap print_run_summary EXIT
status=0

timed "install what is missing" install_missing
timed "build build" build_main_tree

# Many of the programs' tests wait on the programs' own timers and on the
# programs they start, not on the processor: they run two to a core, beside
# the sanitizer build.
stage_started "tests in build (beside the next build)"
start_tests build $(($(jobs) * 2))
timed "build $(sanitize_tree)" build_sanitize_tree
wait_tests "All tests" build || { status=1; echo "FAILED: tests" >&2; }
stage_done "tests in build (beside the next build)"

# The fuzz targets run for a set time whatever processor they get: two jobs
# to a core here too.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    timed "tests in $(sanitize_tree)" run_tests "Tests under the sanitizers, and the fuzz targets over their seeds" \
    "$(sanitize_tree)" $(($(jobs) * 2)) \
    || { status=1; echo "FAILED: sanitizer tests or fuzz targets (findings in $(sanitize_tree)/fuzz/findings)" >&2; }

exit "$status"
