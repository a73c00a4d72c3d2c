#!/usr/bin/env python3
"""Prints the verdict of each test in a program folder's test database.

    scripts/verdicts.py DATABASE [AFTER]
    scripts/verdicts.py --last DATABASE

One line per test whose number is above AFTER (0 when not given), from the
table Test_summary: its number, how it ended, its verdict and the quality of
the source. With --last it prints only the highest test number (0 for a
database that is missing or holds no test), so that a caller can tell the
tests of its own run from earlier ones.
"""
import sqlite3
import sys
from pathlib import Path


def open_read_only(database):
    return sqlite3.connect(f"file:{database}?mode=ro", uri=True)


def last_test_number(database):
    if not Path(database).exists():
        return 0
    with open_read_only(database) as connection:
        row = connection.execute("SELECT MAX(test_num) FROM Test_summary").fetchone()
    return row[0] or 0


def verdict_lines(database, after):
    with open_read_only(database) as connection:
        rows = connection.execute(
            "SELECT test_num, harms_flicker, Test_Completion, pass_fail, source_qual "
            "FROM Test_summary WHERE test_num > ? ORDER BY test_num",
            (after,),
        ).fetchall()
    kinds = {0: "steady-state harmonics", 1: "harmonics", 2: "flicker"}
    for number, kind, completion, verdict, source in rows:
        line = f"Test {number} ({kinds.get(kind, 'unknown kind')}): {completion or 'not ended'}, "
        line += verdict or "no verdict"
        if source:
            line += f", source {source}"
        yield line


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "--last":
        print(last_test_number(arguments[1]))
        return 0
    if len(arguments) not in (1, 2):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    database = arguments[0]
    after = int(arguments[1]) if len(arguments) == 2 else 0
    if not Path(database).exists():
        print(f"There is no test database {database}.", file=sys.stderr)
        return 1
    lines = list(verdict_lines(database, after))
    if not lines:
        print(f"No test after test {after} in {database}.", file=sys.stderr)
        return 1
    for line in lines:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
