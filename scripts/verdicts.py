#!/usr/bin/env python3
"""Prints the verdict of each test in a program folder's test database.

usage: scripts/verdicts.py [--] DATABASE [AFTER]
       scripts/verdicts.py --last [--] DATABASE
       scripts/verdicts.py -h | --help

One line per test whose number is above AFTER (0 when not given), from the
table Test_summary: its number, how it ended, its verdict and the quality of
the source. The note kept beside the verdict in Result_note follows it
("Pass. No Pst evaluated: the test was shorter than 10 minutes.") or stands
for a verdict the test has not given ("No verdict: the test was aborted.").
Where the test's report gives another verdict than the stored one (a Class
D test whose power lies outside the Class D range: "N/L" or "Not Class D"),
the report's verdict follows the stored one. With --last it
prints only the highest test number (0 for a database that is missing or
holds no test), so that a caller can tell the tests of its own run from
earlier ones. As in the programs, "--" ends the options, so that a
database whose name begins with "-" can be given.

A database that cannot be read (a folder or a FIFO at its name, a file that
is no database, a name longer than the system takes) is named with the
reason, as the programs name it, and the exit code is 1. The script reads
exactly the file it is given, whatever characters its name holds, and
writes nothing: beside a database that no program holds open it leaves no
-wal or -shm file, and it reads what a running program has committed.
"""
import errno
import os
import sqlite3
import stat
import sys
import urllib.parse

USAGE = __doc__.split("\n\n")[1].strip()

# The engine's largest integer, so the highest test number a table can hold.
HIGHEST_TEST_NUMBER = 2**63 - 1


class Refused(Exception):
    """A database that cannot be read, with why, in the programs' words."""


def exists(database):
    """Whether something is at the database's name; a name that cannot be
    looked at (too long, a folder that may not be searched) is refused."""
    try:
        os.stat(database)
    except OSError as error:
        if error.errno in (errno.ENOENT, errno.ENOTDIR, errno.ELOOP):
            return False
        raise Refused(f"The test database {database} cannot be opened: {error.strerror}") from error
    return True


def not_regular_reason(database):
    # The engine would wait for ever on a FIFO, and fail without a word of
    # why on a folder: the programs refuse both before they open them.
    mode = os.stat(database).st_mode
    if stat.S_ISREG(mode):
        return None
    if stat.S_ISDIR(mode):
        kind = "a folder"
    elif stat.S_ISFIFO(mode):
        kind = "a FIFO"
    elif stat.S_ISCHR(mode) or stat.S_ISBLK(mode):
        kind = "a device"
    elif stat.S_ISSOCK(mode):
        kind = "a socket"
    else:
        kind = "something else"
    return f"it is {kind}, not a regular file"


def in_wal_mode(database):
    # The header's bytes 18 and 19 are 2 in WAL mode.
    try:
        with open(database, "rb") as file:
            return file.read(20)[18:20] == b"\x02\x02"
    except OSError:
        return False  # the engine then says why it cannot be read


def all_committed_in_file(database):
    """Whether every committed transaction of a WAL database is in the file
    itself: a -wal beside it (beside the target of a symbolic link, where
    the engine keeps it) holds those a program has not yet copied back."""
    return in_wal_mode(database) and not os.path.exists(os.path.realpath(database) + "-wal")


def read_only_uri(database):
    # In a URI "?" starts the query, "#" the fragment and "%" an escape: every
    # byte of the name but the unreserved ones is escaped, so that the engine
    # opens exactly this file, read-only, and never makes one.
    path = urllib.parse.quote(os.fsencode(os.path.abspath(database)), safe="/")
    # Even read-only, the engine makes a -wal and a -shm beside a WAL
    # database and leaves them. Where the file holds every commit, it is read
    # as unchanging, without them; a WAL database changes only when a program
    # copies its -wal back, and there is none. Where a -wal is, it is read
    # with the engine's locks and shared memory, which the program that made
    # it keeps, so that no commit of it is lost.
    unchanging = "&immutable=1" if all_committed_in_file(database) else ""
    return f"file:{path}?mode=ro{unchanging}"


def open_read_only(database):
    reason = not_regular_reason(database)
    if reason:
        raise Refused(f"The test database {database} cannot be opened: {reason}")
    return sqlite3.connect(read_only_uri(database), uri=True)


def last_test_number(database):
    if not exists(database):
        return 0
    with open_read_only(database) as connection:
        row = connection.execute("SELECT MAX(test_num) FROM Test_summary").fetchone()
    return row[0] or 0


def has_table(connection, name):
    # A database the program has not opened since it began keeping it.
    found = connection.execute(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)", (name,)
    ).fetchone()
    return found is not None


def kept_beside(connection, table, column):
    # A test number's record in a table kept beside Test_summary is that of
    # its latest test.
    if not has_table(connection, table):
        return "NULL"
    return (
        f"(SELECT k.{column} FROM {table} k WHERE k.test_num = s.test_num"
        " AND s.rowid = (SELECT MAX(t.rowid) FROM Test_summary t WHERE t.test_num = s.test_num) LIMIT 1)"
    )


def verdict_rows(connection, after):
    report = kept_beside(connection, "Report_verdict", "verdict")
    note = kept_beside(connection, "Result_note", "note")
    return connection.execute(
        "SELECT s.test_num, s.harms_flicker, s.Test_Completion, s.pass_fail, s.source_qual, "
        f"{report}, {note} FROM Test_summary s WHERE s.test_num > ? ORDER BY s.test_num, s.rowid",
        (after,),
    ).fetchall()


def verdict_text(verdict, note):
    if not note:
        return verdict or "no verdict"
    return f"{verdict}. {note}" if verdict else note


def verdict_lines(database, after):
    with open_read_only(database) as connection:
        rows = verdict_rows(connection, after)
    kinds = {0: "steady-state harmonics", 1: "harmonics", 2: "flicker"}
    for number, kind, completion, verdict, source, report, note in rows:
        line = f"Test {number} ({kinds.get(kind, 'unknown kind')}): {completion or 'not ended'}, "
        line += verdict_text(verdict, note)
        if report:
            line += f" (report: {report})"
        if source:
            line += f", source {source}"
        yield line


class Misused(Exception):
    """A command line the script does not take, with why where the usage
    alone does not say it."""


def options_and_operands(arguments):
    # The options stand in front; "--" ends them, as in the programs, so that
    # a database whose name begins with "-" can be given.
    count = 0
    while count < len(arguments) and arguments[count].startswith("-"):
        if arguments[count] == "--":
            return arguments[:count], arguments[count + 1 :]
        count += 1
    return arguments[:count], arguments[count:]


def after_number(text):
    try:
        after = int(text)
    except ValueError:
        raise Misused(f"AFTER is a test number, not {text}.") from None
    if not 0 <= after <= HIGHEST_TEST_NUMBER:
        raise Misused(f"AFTER is a test number from 0 to {HIGHEST_TEST_NUMBER}, not {text}.")
    return after


def main(arguments):
    options, operands = options_and_operands(arguments)
    if options in (["-h"], ["--help"]) and not operands:
        print(__doc__.strip())
        return 0
    if options == ["--last"] and len(operands) == 1:
        return read(operands[0], lambda: print(last_test_number(operands[0])))
    if options or len(operands) not in (1, 2):
        print(USAGE, file=sys.stderr)
        return 2
    database = operands[0]
    try:
        after = after_number(operands[1]) if len(operands) == 2 else 0
    except Misused as misuse:
        print(f"{misuse}\n{USAGE}", file=sys.stderr)
        return 2
    return read(database, lambda: print_verdicts(database, after))


def print_verdicts(database, after):
    if not exists(database):
        print(f"There is no test database {database}.", file=sys.stderr)
        return 1
    lines = list(verdict_lines(database, after))
    if not lines:
        print(f"No test after test {after} in {database}.", file=sys.stderr)
        return 1
    for line in lines:
        print(line)
    return 0


def read(database, work):
    """The exit code of `work` on the database, 1 where it cannot be read."""
    try:
        return work() or 0
    except Refused as refusal:
        print(refusal, file=sys.stderr)
    except sqlite3.Error as error:
        print(f"The test database {database} cannot be read: {error}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
