#!/usr/bin/env bash
# Runs one fuzz target for longer than the test run does:
#   scripts/fuzz.sh TARGET MINUTES [libFuzzer options...]
# TARGET is one of the folders of fuzz/seeds (data_file, sim_source, ...).
# The corpus grows in build-sanitize/fuzz/corpus/TARGET and is taken up again by
# the next run; an input that crashes the reader is kept in
# build-sanitize/fuzz/findings/TARGET. Options such as -jobs=2 or -max_len=N go
# to libFuzzer.
source "$(dirname "$0")/common.sh"
cd "$HARLO_ROOT"

if [ $# -lt 2 ] || ! [[ $2 =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/fuzz.sh TARGET MINUTES [libFuzzer options...]" >&2
    echo "targets: $(ls fuzz/seeds | tr '\n' ' ')" >&2
    exit 2
fi
target=${1#fuzz_}
minutes=$2
shift 2
if [ ! -d "fuzz/seeds/$target" ]; then
    echo "There is no fuzz target $target; targets: $(ls fuzz/seeds | tr '\n' ' ')" >&2
    exit 2
fi

install_missing
build_sanitize_tree "fuzz_$target"
out="$HARLO_ROOT/$(sanitize_tree)/fuzz"
mkdir -p "$out/corpus/$target" "$out/findings/$target"
exec "$out/fuzz_$target" -max_total_time=$((minutes * 60)) -timeout=60 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$target/" "$@" "$out/corpus/$target" "fuzz/seeds/$target"
