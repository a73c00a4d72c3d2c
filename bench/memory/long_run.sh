#!/usr/bin/env bash
# One unattended run of the main program, headless on the demonstration's
# simulated card, of many short tests of one kind; prints its resident
# memory (VmRSS) and address space (VmSize) after some of them, read as each
# test's line comes to output.dat. A measure, not a test: it judges nothing
# and always ends with 0 once the run has ended.
#
#   bench/memory/long_run.sh [-t TESTS] [-k harmonics|flicker] [-d MINUTES] [BIN]
#
# BIN is the folder of HARLOL (build-memrel/bin unless given); TESTS 100,
# the kind harmonics and the duration of each test 0.02 minutes unless set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tests=100 kind=harmonics minutes=0.02
while getopts t:k:d: option; do
    case $option in
    t) tests=$OPTARG ;;
    k) kind=$OPTARG ;;
    d) minutes=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
bin=${1:-$root/build-memrel/bin}
demo=$root/scripts/demo
case $kind in
harmonics) category= ;;
flicker) category='s/^Test catagory = .*/Test catagory = 2\r/' ;;
*) echo "the kind is harmonics or flicker, not $kind" >&2; exit 2 ;;
esac

source "$root/tests/main_frame/demo_folder.sh"
unattended_work stop_program
folder="$work/run"
demo_folder "$folder" "$demo" "$(cat "$demo/prompt-answers.txt")" \
    "s/^Default duration = .*/Default duration = $minutes\r/" ${category:+"$category"}
: >"$HARLO_HOME/commands.lst"
for _ in $(seq "$tests"); do printf '1,0\r\nVOLT 230\r\n' >>"$HARLO_HOME/commands.lst"; done
printf '0\r\n' >>"$HARLO_HOME/commands.lst"

# The lines of output.dat so far (one a test: the setup has one phase).
lines() { if [ -e "$HARLO_HOME/output.dat" ]; then grep -c . "$HARLO_HOME/output.dat" || true; else echo 0; fi; }
# The program's VmRSS and VmSize in KiB.
memory() {
    awk '/^VmRSS:/ { rss = $2 } /^VmSize:/ { size = $2 } END { print rss + 0, size + 0 }' "/proc/$pid/status" 2>/dev/null ||
        echo 0 0
}

reported=" 2 10 25 50 75 100 "
echo "$tests $kind tests of $minutes minutes, $bin/HARLOL"
printf '%6s %12s %12s\n' test 'VmRSS KiB' 'VmSize KiB'
"$bin/HARLOL" "$folder/setup.harlo_setup" >/dev/null 2>"$folder/stderr" &
pid=$!
declare -A rss size
for test in $(seq "$tests"); do
    while [ "$(lines)" -lt "$test" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.02; done
    [ "$(lines)" -ge "$test" ] || break
    read -r rss[$test] size[$test] < <(memory)
    if [[ $reported == *" $test "* ]] || [ "$test" -eq "$tests" ]; then
        printf '%6d %12d %12d\n' "$test" "${rss[$test]}" "${size[$test]}"
    fi
done
status=0
wait "$pid" || status=$?
pid=
echo "exit code $status, $(lines) tests ended"
[ "$status" -eq 0 ] || cat "$folder/stderr"
half=$((tests / 2))
if [ -n "${rss[$half]:-}" ] && [ -n "${rss[$tests]:-}" ]; then
    echo "from test $half to test $tests: VmRSS $((rss[$tests] - rss[$half])) KiB," \
        "VmSize $((size[$tests] - size[$half])) KiB"
fi
