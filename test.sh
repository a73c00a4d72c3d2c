#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, runs every test,
# then runs the analysis library's tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer. It prints a line per test target, the failed
# tests in full, and CTest's summary.
source "$(dirname "$0")/scripts/common.sh"
cd "$HARLO_ROOT"

install_missing
build_main_tree
build_tree build-sanitize -DCMAKE_BUILD_TYPE=Debug -DHARLO_WITH_QT=OFF -DHARLO_SANITIZE=ON -DHARLO_BENCH=OFF \
    -DHARLO_WERROR=ON

ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_tests "Analysis library and platform tests under the sanitizers" build-sanitize \
    || { echo "FAILED: sanitizer tests" >&2; exit 1; }

run_tests "All tests" build || { echo "FAILED: tests" >&2; exit 1; }
