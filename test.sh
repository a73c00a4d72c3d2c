#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, then runs the analysis
# library's tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (HARLO_SANITIZE_ALL=1: every test, the Qt programs' included), and every
# fuzz target over its seeds.
source "$(dirname "$0")/scripts/common.sh"
cd "$HARLO_ROOT"

install_missing
build_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo
build_tree "$(sanitize_tree)" -DCMAKE_BUILD_TYPE=Debug -DHARLO_WITH_QT="$(sanitize_with_qt)" -DHARLO_SANITIZE=ON -DHARLO_BENCH=OFF

echo "== Analysis library and platform tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$(sanitize_tree)" --output-on-failure --parallel "$(jobs)" || { echo "FAILED: sanitizer tests" >&2; exit 1; }

echo "== All tests"
ctest --test-dir build --output-on-failure --parallel "$(jobs)" || { echo "FAILED: tests" >&2; exit 1; }

fuzz_readers
