#!/usr/bin/env bash
# Every case CTest runs keeps its name from build to build and says what it
# is: a parameterised case is named by its case-name function, not by a
# bare index nor by the printed bytes of its parameter, whose pointers
# change with every build, so that ctest -R and a case's history find it.
# The names are those the test discovery registered in the build tree.
set -uo pipefail
tree=$1
mapfile -t lists < <(find "$tree" -name '*\[1\]_tests.cmake')
if [ "${#lists[@]}" -eq 0 ]; then
    echo "no discovered tests under $tree"
    exit 1
fi
# The name of every registered case, one a line.
names=$(sed -n 's/^add_test(\[=\[\(.*\)\]=\]  .*/\1/p' "${lists[@]}")
if [ -z "$names" ]; then
    echo "no test names in the discovered lists under $tree"
    exit 1
fi
# A parameterised case's name ends with "/" and its case name: letters,
# digits and underscores, not digits alone.
bad=$(awk '/\// { n = $0; sub(/.*\//, "", n); if (n !~ /^[A-Za-z0-9_]+$/ || n ~ /^[0-9]+$/) print }' <<<"$names")
if [ -n "$bad" ]; then
    echo "cases without a stable readable name ($(wc -l <<<"$bad")):"
    head -20 <<<"$bad"
    exit 1
fi
echo "$(wc -l <<<"$names") cases, each named by its own words"
