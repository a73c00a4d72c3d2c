#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, runs every test,
# then runs the analysis library's tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer (HARLO_SANITIZE_ALL=1: every test, the Qt
# programs' included), and every fuzz target over its seeds. It prints a line
# per test target, the failed tests in full, and CTest's summary.
source "$(dirname "$0")/scripts/common.sh"
cd "$HARLO_ROOT"

install_missing
build_main_tree
build_tree "$(sanitize_tree)" -DCMAKE_BUILD_TYPE=Debug -DHARLO_WITH_QT="$(sanitize_with_qt)" -DHARLO_SANITIZE=ON \
    -DHARLO_BENCH=OFF -DHARLO_WERROR=ON

ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_tests "Tests under the sanitizers" "$(sanitize_tree)" \
    || { echo "FAILED: sanitizer tests" >&2; exit 1; }

run_tests "All tests" build || { echo "FAILED: tests" >&2; exit 1; }

fuzz_readers
