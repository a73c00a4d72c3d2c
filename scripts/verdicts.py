#!/usr/bin/env python3
"""Prints the verdict of each test in a program folder's test database.

usage: scripts/verdicts.py DATABASE [AFTER]
       scripts/verdicts.py --last DATABASE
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
earlier ones.

A database that cannot be read (a folder or a FIFO at its name, a file that
is no database, a name longer than the system takes) is named with the
reason, as the programs name it, and the exit code is 1. The script reads
exactly the file it is given, whatever characters its name holds, and
writes nothing.
"""
import errno
import os
import sqlite3
import stat
import sys
import urllib.parse

USAGE = __doc__.split("\n\n")[1].strip()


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


def read_only_uri(database):
    # In a URI "?" starts the query, "#" the fragment and "%" an escape: every
    # byte of the name but the unreserved ones is escaped, so that the engine
    # opens exactly this file, read-only, and never makes one.
    path = urllib.parse.quote(os.fsencode(os.path.abspath(database)), safe="/")
    return f"file:{path}?mode=ro"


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


def main(arguments):
    if len(arguments) == 1 and arguments[0] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(arguments) == 2 and arguments[0] == "--last":
        return read(arguments[1], lambda: print(last_test_number(arguments[1])))
    if len(arguments) not in (1, 2) or any(argument.startswith("-") for argument in arguments):
        print(USAGE, file=sys.stderr)
        return 2
    database = arguments[0]
    try:
        after = int(arguments[1]) if len(arguments) == 2 else 0
    except ValueError:
        print(f"AFTER is a test number, not {arguments[1]}.\n{USAGE}", file=sys.stderr)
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
