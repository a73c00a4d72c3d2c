#!/usr/bin/env bash
# without_platform_notices.sh COMMAND [ARGUMENT...]: runs the command, a
# program of the system on the offscreen platform, as ./run.sh shows it:
# without the notices that the platform gives on every start, so that what
# is read is the run's own lines. Every other line of standard error, each
# real warning, is kept; standard output is untouched. Ends with the
# command's exit code.
#
# Qt's notice of a missing runtime folder is answered with a private one,
# for this run only. The offscreen windows' notices come in Qt's default
# category, with every real warning, so no logging rule can take them
# alone: those exact lines are left out.
set -uo pipefail

notices=(
    "This plugin does not support propagateSizeHints()"
    "This plugin does not support raise()"
)

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    # mktemp makes the folder for its owner alone (0700), as Qt asks of it.
    XDG_RUNTIME_DIR=$(mktemp -d) || exit 1
    export XDG_RUNTIME_DIR
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi

patterns=()
for notice in "${notices[@]}"; do
    patterns+=(-e "$notice")
done

# The filter passes each line on as it comes, and outlives an interrupt
# from the terminal so that the program's last lines are not lost; grep
# finds nothing to pass on (exit code 1) when every line was a notice.
drop_notices() {
    trap '' INT
    grep --line-buffered -v -x -F "${patterns[@]}" || [ $? -eq 1 ]
}

exec 3>&1
"$@" 2>&1 1>&3 3>&- | drop_notices 3>&- >&2
exit "${PIPESTATUS[0]}"
