#!/usr/bin/env bash
# The main program, headless, whose test database lies on a read-only file
# system, with a database there already or none: it stops at start-up
# naming the first cause, "Read-only file system", never the error of a
# journal file that the engine then could not find. The file system is a
# read-only tmpfs in a mount namespace of the script's own; where no such
# namespace can be made, the test is skipped (exit code 77).
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    program=$1 demo=$2
    unshare --user --map-root-user --mount true 2>/dev/null || { echo "no mount namespace can be made here"; exit 77; }
    exec unshare --user --map-root-user --mount "$0" --inside "$program" "$demo"
fi
program=$2 demo=$3
source "$(dirname "$0")/demo_folder.sh"
unattended_work 'umount "$HARLO_HOME/database" 2>/dev/null || true'

# run NAME WITH-DATABASE: the program started in a program folder whose
# database folder is read-only, holding the database of an earlier start
# when WITH-DATABASE is yes, else only the folder's other files.
run() {
    local name=$1 with_database=$2
    local folder="$work/$name"
    demo_folder "$folder" "$demo" ""
    # An earlier start, which prepares the folder and makes the database,
    # then stops without a card.
    mv "$HARLO_HOME/cardtype.txt" "$folder/cardtype.txt"
    timeout 60 "$program" >/dev/null 2>&1 || true
    mv "$folder/cardtype.txt" "$HARLO_HOME/cardtype.txt"
    local database="$HARLO_HOME/database/test_summary.db"
    [ -e "$database" ] || { echo "$name: the earlier start made no database"; failures=$((failures + 1)); return; }
    cp -r "$HARLO_HOME/database" "$folder/prepared"
    rm -f "$folder/prepared/test_summary.db-"*
    [ "$with_database" = yes ] || rm "$folder/prepared/test_summary.db"
    mount -t tmpfs tmpfs "$HARLO_HOME/database"
    cp -r "$folder/prepared/." "$HARLO_HOME/database/"
    mount -o remount,ro "$HARLO_HOME/database"
    local status=0
    timeout 60 "$program" 2>"$folder/stderr" || status=$?
    umount "$HARLO_HOME/database"
    local told="harlo: no answer for the prompt message \"HARLOL\": \"The test database $database cannot be opened: "
    if [ "$status" -ne 1 ]; then
        echo "$name: exit code $status, not 1"; cat "$folder/stderr"; failures=$((failures + 1))
    elif ! grep -qF "$told" "$folder/stderr" || ! grep -F "$told" "$folder/stderr" | grep -q ': Read-only file system"; stopping$'; then
        echo "$name: the first cause was not told:"; cat "$folder/stderr"; failures=$((failures + 1))
    fi
}

run with-database yes
run without-database no
[ "$failures" -eq 0 ]
