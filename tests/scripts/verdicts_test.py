#!/usr/bin/env python3
"""scripts/verdicts.py on test databases of the tables it reads.

    verdicts_test.py PATH-OF-verdicts.py
"""
import concurrent.futures
import hashlib
import os
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = None

USAGE = """usage: scripts/verdicts.py [--] DATABASE [AFTER]
       scripts/verdicts.py --last [--] DATABASE
       scripts/verdicts.py -h | --help
"""

# The lines that end --help, in the form every program lists its exit codes.
EXIT_CODES = """
Exit codes:
  0  the verdicts were printed, or with --last the highest test number (0
     for a database that is missing or holds no test), or with --help this
     text
  1  the work was not done; a message says why (no test database, no test in
     it after AFTER, or a database that cannot be read, with --last too)
  2  the command line was not understood
  128+N  ended by signal N (129 SIGHUP, 130 SIGINT, 143 SIGTERM)
"""

# The fields of Test_summary that the script reads, in the table's order.
SUMMARY = "test_num INTEGER, harms_flicker INTEGER, Test_Completion TEXT, pass_fail TEXT, source_qual TEXT"


# Commits tests 2, 3 and on to the database in WAL mode, one commit each,
# keeps them in the -wal and ends without closing, as a program that was
# stopped: arguments, the database, how many tests (1 when not given), then
# "checkpointed" to copy them back into the database, the -wal keeping its
# frames, "emptied" to copy them back and empty the -wal, "restarted" to
# commit one test more after they are copied back, which the engine writes
# over the -wal's first frames under new salts, the frames behind them stale,
# "rolled back" to write a table larger than the page cache and roll it
# back, then commit one test more, which the engine writes over the first
# of that write's frames, the rest behind it under the -wal's salts, or
# "spread" to commit one test more with a table of many pages in one
# write, whose frames end with the one that ends the commit.
STOPPED_PROGRAM = """
import os, sqlite3, sys
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1
then = sys.argv[3] if len(sys.argv) > 3 else ""
connection = sqlite3.connect(sys.argv[1], isolation_level=None)
connection.execute("PRAGMA wal_autocheckpoint = 0")
connection.execute("PRAGMA synchronous = OFF")
def commit_test(number):
    connection.execute("INSERT INTO Test_summary VALUES (?, 2, 'Completed', 'Fail', 'N/A')", (number,))
for number in range(2, 2 + count):
    commit_test(number)
if then in ("checkpointed", "emptied", "restarted", "rolled back"):
    mode = "TRUNCATE" if then == "emptied" else "PASSIVE"
    busy, frames, checkpointed = connection.execute(f"PRAGMA wal_checkpoint({mode})").fetchone()
    assert busy == 0 and frames == checkpointed
if then == "rolled back":
    connection.execute("PRAGMA cache_size = 10")
    connection.execute("BEGIN")
    connection.execute("CREATE TABLE spilled (page BLOB)")
    connection.executemany("INSERT INTO spilled VALUES (randomblob(3000))", [()] * 200)
    connection.execute("ROLLBACK")
if then in ("restarted", "rolled back"):
    commit_test(2 + count)
if then == "spread":
    connection.execute("BEGIN")
    commit_test(2 + count)
    connection.execute("CREATE TABLE spread (page BLOB)")
    connection.executemany("INSERT INTO spread VALUES (randomblob(3000))", [()] * 5)
    connection.execute("COMMIT")
os._exit(0)
"""

# The line of a test that STOPPED_PROGRAM commits.
STOPPED_PROGRAMS_TEST = "Test {} (flicker): Completed, Fail, source N/A"

# Opens the database, commits a test to it and closes it, as a program that
# ends: the engine copies the -wal back and removes it. Argument, the
# database.
CLOSING_PROGRAM = """
import sqlite3, sys
connection = sqlite3.connect(sys.argv[1])
connection.execute("INSERT INTO Test_summary VALUES (3, 1, 'Completed', 'Pass', 'OK')")
connection.commit()
connection.close()
"""

# Runs the script, whose copy_file meets something right after it copied
# a file the given number of times (1, the database; 2, its -wal): a
# program that ends ("closing", CLOSING_PROGRAM on the database), or a wait
# ("waiting") for a signal, which begins with a line on standard error.
# Arguments: the script, the number, what it meets, the script's arguments.
COPYING = """
import importlib.util, os, subprocess, sys
found = importlib.util.spec_from_file_location("verdicts", sys.argv[1])
verdicts = importlib.util.module_from_spec(found)
found.loader.exec_module(verdicts)
after, meeting, arguments = int(sys.argv[2]), sys.argv[3], sys.argv[4:]
closing_program = os.environ["CLOSING_PROGRAM"]
copy_file = verdicts.copy_file
copies = []

def copy_file_then_meet(database, source, target):
    copied = copy_file(database, source, target)
    copies.append(source)
    if len(copies) == after and meeting == "closing":
        subprocess.run([sys.executable, "-c", closing_program, database], check=True, timeout=30)
    elif len(copies) == after:
        print("copying", file=sys.stderr, flush=True)
        sys.stdin.read()
    return copied

verdicts.copy_file = copy_file_then_meet
sys.exit(verdicts.main(arguments))
"""

# Whether the script takes the database as held by a running program, then
# whether it finds a lock in the database's lock bytes and on the DMS byte of
# its -shm: arguments, the script and the database.
HELD = """
import importlib.util, os, sys
found = importlib.util.spec_from_file_location("verdicts", sys.argv[1])
verdicts = importlib.util.module_from_spec(found)
found.loader.exec_module(verdicts)
real = os.path.realpath(sys.argv[2])
print(
    verdicts.held_by_a_program(real),
    verdicts.locked_by_another_process(real, verdicts.PENDING_BYTE, verdicts.DATABASE_LOCK_BYTES),
    verdicts.locked_by_another_process(real + "-shm", verdicts.SHM_DMS_BYTE, 1),
)
"""

# Root passes over a folder's permissions by these capabilities; without
# them in its bounding set, a process of root's meets them as its owner does.
WITHOUT_OVERRIDING_PERMISSIONS = ["setpriv", "--bounding-set=-dac_override,-dac_read_search"]


def run(*arguments, cwd=None, wrapper=()):
    return subprocess.run(
        [*wrapper, sys.executable, SCRIPT, *arguments], capture_output=True, text=True, timeout=30, cwd=cwd
    )


def run_side_by_side(*commands, cwd=None):
    """run() of each list of arguments, side by side to spare time."""
    with concurrent.futures.ThreadPoolExecutor() as pool:
        return list(pool.map(lambda arguments: run(*arguments, cwd=cwd), commands))


def files_in(*folders, shared_memory=True):
    """The files of the folders with a digest of their bytes, and the folders
    in them; not the digest of the engine's shared memory without
    shared_memory, where a running program keeps it and every reader writes
    its marks in it."""
    return {
        str(path): (
            "a folder"
            if path.is_dir()
            else None
            if path.name.endswith("-shm") and not shared_memory
            else hashlib.sha256(path.read_bytes()).hexdigest()
        )
        for folder in folders
        for path in Path(folder).iterdir()
    }


def wal_checksums(data, byte_order, sums=(0, 0)):
    """The checksum of a -wal's header or frame, carried on from sums, as the
    file format of the engine gives it: the 32-bit words of the data in the
    byte order ("<" or ">") that the magic number names, added in pairs."""
    first, second = sums
    words = struct.unpack(f"{byte_order}{len(data) // 4}I", data)
    for index in range(0, len(words), 2):
        first = (first + words[index] + second) % 2**32
        second = (second + words[index + 1] + first) % 2**32
    return first, second


def rewritten_wal(wal, magic=None, version=None, page_size=None):
    """The bytes of a -wal with these words of its header changed, and the
    checksums of its header and frames made anew in the byte order of its
    magic number, as the engine would have written them."""
    header = list(struct.unpack(">8I", wal[:32]))
    frame_size = 24 + header[2]
    for index, word in ((0, magic), (1, version), (2, page_size)):
        header[index] = header[index] if word is None else word
    byte_order = ">" if header[0] & 1 else "<"
    header[6:8] = sums = wal_checksums(struct.pack(">6I", *header[:6]), byte_order)
    rewritten = struct.pack(">8I", *header)
    for start in range(32, len(wal) - frame_size + 1, frame_size):
        frame = wal[start : start + frame_size]
        sums = wal_checksums(frame[:8] + frame[24:], byte_order, sums)
        rewritten += frame[:16] + struct.pack(">2I", *sums) + frame[24:]
    return rewritten


def frames_behind_the_first_bad_one(wal):
    """How many whole frames of a -wal lie behind the first frame that the
    engine would not take, and how many of those end a commit, each under
    the salts of the -wal's header: (0, 0) where it takes every frame."""
    header = struct.unpack(">8I", wal[:32])
    frame_size = 24 + header[2]
    byte_order = ">" if header[0] & 1 else "<"
    sums, bad, behind, commits = tuple(header[6:8]), False, 0, 0
    for start in range(32, len(wal) - frame_size + 1, frame_size):
        words = struct.unpack(">6I", wal[start : start + 24])
        salted = words[2:4] == header[4:6]
        if bad:
            behind += salted
            commits += salted and words[1] != 0
            continue
        sums = wal_checksums(wal[start : start + 8] + wal[start + 24 : start + frame_size], byte_order, sums)
        bad = words[0] == 0 or not salted or words[4:6] != sums
    return behind, commits


def commit_frames(wal):
    """The numbers (from 1) of the frames of a -wal that end a commit."""
    return [number for number in range(1, frames_in(wal) + 1) if commit_marker(wal, number) != 0]


def frame_offset(wal, number):
    """Where the frame (from 1) of a -wal begins."""
    return 32 + (number - 1) * (24 + struct.unpack(">I", wal[8:12])[0])


def frames_in(wal):
    return (len(wal) - 32) // (24 + struct.unpack(">I", wal[8:12])[0])


def commit_marker(wal, number):
    """The database's size that the frame (from 1) of a -wal gives where it
    ends a commit, 0 where it does not."""
    return struct.unpack(">I", wal[frame_offset(wal, number) + 4 : frame_offset(wal, number) + 8])[0]


def spoiled(data, offset, replacement):
    return data[:offset] + replacement + data[offset + len(replacement) :]


def frame_spoiled(wal, number, offset):
    """The -wal with a byte of its frame (from 1) at the offset in it flipped."""
    at = frame_offset(wal, number) + offset
    return spoiled(wal, at, bytes([wal[at] ^ 1]))


def with_frame_word(wal, number, offset, value):
    """The -wal with a word of its frame's header (from 1), 0 its page
    number and 4 its commit marker, set to the value, its checksum as it
    was."""
    return spoiled(wal, frame_offset(wal, number) + offset, struct.pack(">I", value))


def middle_reads(wal, number):
    """How many tests lie in the commits that end before the frame (from 1)
    of a -wal, the database's own test among them."""
    return 1 + sum(1 for commit in commit_frames(wal) if commit < number)


def damaged_at(number):
    return f"is damaged at its frame {number}, so the engine would pass over the commits behind it"


def passed_over(damaged, commit):
    return (
        f"is damaged at its frame {damaged}, so the engine passes over the commit that ends at its frame {commit},"
        f" and frame {damaged}'s own if it ended one, which its damage does not tell"
    )


def with_default_ending_signals():
    # As a terminal leaves them, though this test be run where they are
    # ignored (a shell's background job).
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)


class VerdictsTest(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.database = str(Path(self.folder.name) / "test_summary.db")

    def tearDown(self):
        self.folder.cleanup()

    def make(self, tests, report_verdicts=None, result_notes=None, wal=False):
        """tests: (number, kind, completion, pass_fail, source) in table order;
        report_verdicts: (number, verdict), result_notes: (number, note), each
        None for a database without the table; wal: in WAL mode, as the
        programs keep every test database."""
        with sqlite3.connect(self.database) as connection:
            if wal:
                connection.execute("PRAGMA journal_mode = WAL")
            connection.execute(f"CREATE TABLE Test_summary ({SUMMARY})")
            connection.executemany("INSERT INTO Test_summary VALUES (?, ?, ?, ?, ?)", tests)
            if report_verdicts is not None:
                connection.execute("CREATE TABLE Report_verdict (test_num INTEGER, verdict TEXT)")
                connection.executemany("INSERT INTO Report_verdict VALUES (?, ?)", report_verdicts)
            if result_notes is not None:
                connection.execute("CREATE TABLE Result_note (test_num INTEGER, note TEXT)")
                connection.executemany("INSERT INTO Result_note VALUES (?, ?)", result_notes)
        connection.close()

    def test_the_note_of_a_tests_latest_run_follows_its_verdict_or_stands_for_none(self):
        self.make(
            [
                (1, 2, "Completed", "Pass", "N/A"),
                (2, 1, "Completed", "Pass", "OK"),
                (3, 1, "Aborted", "Fail", "OK"),
                (4, 2, "Completed", "Pass", "N/A"),
                (2, 1, "Aborted", None, "OK"),
            ],
            [],
            [(1, "No Pst evaluated: the test was shorter than 10 minutes."), (2, "No verdict: the test was aborted.")],
        )
        result = run(self.database)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(
            result.stdout.splitlines(),
            [
                "Test 1 (flicker): Completed, Pass. No Pst evaluated: the test was shorter than 10 minutes., source N/A",
                "Test 2 (harmonics): Completed, Pass, source OK",
                "Test 2 (harmonics): Aborted, No verdict: the test was aborted., source OK",
                "Test 3 (harmonics): Aborted, Fail, source OK",
                "Test 4 (flicker): Completed, Pass, source N/A",
            ],
        )

    def test_the_report_verdict_follows_the_stored_one_where_there_is_one(self):
        self.make(
            [
                (1, 1, "Completed", "Pass", "OK"),
                (2, 1, "Completed", "Pass", "OK"),
                (3, 0, "Completed", "Fail", "Abnormal"),
                (4, 1, "Completed", "Fail", "OK"),
                (5, 2, "Completed", "Pass", "N/A"),
                (6, 1, "Aborted", None, "OK"),
                (7, 1, None, None, None),
                (8, 1, "Completed", "Pass", "OK"),
            ],
            [(2, "Not Class D"), (3, "N/L"), (4, "Not Class D"), (8, "phase B N/L, phase C Not Class D")],
        )
        result = run(self.database)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(
            result.stdout.splitlines(),
            [
                "Test 1 (harmonics): Completed, Pass, source OK",
                "Test 2 (harmonics): Completed, Pass (report: Not Class D), source OK",
                "Test 3 (steady-state harmonics): Completed, Fail (report: N/L), source Abnormal",
                "Test 4 (harmonics): Completed, Fail (report: Not Class D), source OK",
                "Test 5 (flicker): Completed, Pass, source N/A",
                "Test 6 (harmonics): Aborted, no verdict, source OK",
                "Test 7 (harmonics): not ended, no verdict",
                "Test 8 (harmonics): Completed, Pass (report: phase B N/L, phase C Not Class D), source OK",
            ],
        )

    def test_a_reused_number_gives_the_report_verdict_to_its_latest_test_only(self):
        self.make(
            [(8, 1, "Completed", "Pass", "OK"), (9, 1, "Completed", "Pass", "OK"), (8, 1, "Completed", "Pass", "OK")],
            [(8, "N/L")],
        )
        result = run(self.database, "7")
        self.assertEqual(
            result.stdout.splitlines(),
            [
                "Test 8 (harmonics): Completed, Pass, source OK",
                "Test 8 (harmonics): Completed, Pass (report: N/L), source OK",
                "Test 9 (harmonics): Completed, Pass, source OK",
            ],
        )

    def test_a_database_from_before_report_verdicts_gives_the_stored_verdicts(self):
        self.make([(1, 1, "Completed", "Pass", "OK"), (2, 2, "Completed", "Fail", "N/A")])
        result = run(self.database, "1")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "Test 2 (flicker): Completed, Fail, source N/A\n")

    def test_the_tests_after_a_number_and_the_last_number(self):
        self.make([(1, 1, "Completed", "Pass", "OK"), (12, 1, "Completed", "Pass", "OK")], [])
        self.assertEqual(run("--last", self.database).stdout, "12\n")
        self.assertEqual(run("--last", self.database + ".missing").stdout, "0\n")
        both = "Test 1 (harmonics): Completed, Pass, source OK\nTest 12 (harmonics): Completed, Pass, source OK\n"
        twelfth = "Test 12 (harmonics): Completed, Pass, source OK\n"
        # AFTER as written, the tests printed
        cases = (("0", both), ("-0", both), ("1", twelfth), ("+1", twelfth), ("0011", twelfth))
        results = run_side_by_side(*([self.database, after] for after, _ in cases))
        for (after, printed), result in zip(cases, results):
            self.assertEqual((result.returncode, result.stdout, result.stderr), (0, printed, ""), after)
        after = run(self.database, "12")
        self.assertEqual((after.returncode, after.stdout), (1, ""))
        self.assertEqual(after.stderr, f"No test after test 12 in {self.database}.\n")

    def test_help_gives_the_usage_and_wrong_arguments_give_it_as_an_error(self):
        for asked in (["--help"], ["-h"]):
            result = run(*asked)
            self.assertEqual((result.returncode, result.stderr), (0, ""), asked)
            self.assertIn(USAGE, result.stdout, asked)
            self.assertTrue(result.stdout.startswith("Prints the verdict of each test"), asked)
            self.assertTrue(result.stdout.endswith(EXIT_CODES), asked)
        self.make([(1, 1, "Completed", "Pass", "OK")], [])
        for wrong in ([], ["--help", "x"], ["--verbose"], [self.database, "1", "2"], ["--last"]):
            result = run(*wrong)
            self.assertEqual((result.returncode, result.stdout, result.stderr), (2, "", USAGE), wrong)
        # What int() would take as a number, or as another one, is no test
        # number as the programs write it.
        not_numbers = ("two", "1.5", "1e308", "nan", "inf", "", " 2", "2 ", "1_0", "\u0662", "0x1", "2\udcff")
        results = run_side_by_side(*([self.database, text] for text in not_numbers))
        for text, result in zip(not_numbers, results):
            self.assertEqual((result.returncode, result.stdout), (2, ""), text)
            shown = text.replace("\udcff", "\ufffd")
            self.assertEqual(result.stderr, f"AFTER is a test number, not {shown}.\n" + USAGE, text)

    def test_a_folder_or_a_fifo_at_the_databases_name_is_refused_as_the_programs_refuse_it(self):
        for kind, make in (("a folder", os.mkdir), ("a FIFO", os.mkfifo)):
            make(self.database)
            for arguments in ([self.database], ["--last", self.database]):
                result = run(*arguments)
                self.assertEqual((result.returncode, result.stdout), (1, ""), arguments)
                self.assertEqual(
                    result.stderr,
                    f"The test database {self.database} cannot be opened: it is {kind}, not a regular file\n",
                    arguments,
                )
            (os.rmdir if kind == "a folder" else os.remove)(self.database)

    def test_a_file_that_is_no_database_is_named_with_the_engines_reason(self):
        Path(self.database).write_bytes(b"not a database at all, " * 100)
        result = run(self.database)
        self.assertEqual((result.returncode, result.stdout), (1, ""))
        self.assertEqual(
            result.stderr, f"The test database {self.database} cannot be read: file is not a database\n"
        )

    def test_a_name_with_the_characters_of_a_uri_is_read_as_it_stands_and_nothing_is_written(self):
        # "%41" is "A" in a URI: the databases at the names so decoded must
        # not be read.
        for decoy in ("pctA.db", "dA #?"):
            self.database = str(Path(self.folder.name) / decoy)
            if decoy.startswith("d"):
                os.mkdir(self.database)
                self.database = str(Path(self.database) / "t.db")
            self.make([(7, 1, "Completed", "Fail", "OK")], [])
        # folder, name; "\udcff" and "\udce9" stand for bytes that are not UTF-8
        cases = (
            ("", "a#b.db"),
            ("", "pct%41.db"),
            ("", "x?mode=rwc#y.db"),
            ("", "a b.db"),
            ("", "n\udce9.db"),
            ("d%41 #?", "t.db"),
            ("d\udcff %41", "x?y#z%41.db"),
        )
        for folder, name in cases:
            within = Path(self.folder.name) / folder
            within.mkdir(exist_ok=True)
            self.database = str(within / name)
            self.make([(1, 1, "Completed", "Pass", "OK"), (3, 2, "Completed", "Pass", "N/A")], [])
            before = files_in(self.folder.name, within)
            result, last = run_side_by_side([self.database, "1"], ["--last", self.database])
            self.assertEqual(result.returncode, 0, f"{folder}/{name}: {result.stderr}")
            self.assertEqual(result.stdout, "Test 3 (flicker): Completed, Pass, source N/A\n", (folder, name))
            self.assertEqual(last.stdout, "3\n", (folder, name))
            self.assertEqual(files_in(self.folder.name, within), before, f"{folder}/{name}: a file was written")
        # Messages show a byte that is not UTF-8 as U+FFFD, as the programs do.
        missing = str(Path(self.folder.name) / "gone\udcff#b.db")
        shown = missing.replace("\udcff", "\ufffd")
        result = run(missing)
        self.assertEqual((result.returncode, result.stderr), (1, f"There is no test database {shown}.\n"))
        self.assertEqual(run("--last", missing).stdout, "0\n")
        self.assertFalse(any(name.startswith("gone") for name in os.listdir(self.folder.name)))
        os.mkfifo(missing)
        for arguments in ([missing], ["--last", missing]):
            result = run(*arguments)
            self.assertEqual((result.returncode, result.stdout), (1, ""), arguments)
            self.assertEqual(
                result.stderr, f"The test database {shown} cannot be opened: it is a FIFO, not a regular file\n"
            )

    def hold_as_a_running_program(self):
        """Commits a test that stays in the -wal while the connection is open."""
        connection = sqlite3.connect(self.database)
        self.addCleanup(connection.close)
        connection.execute("PRAGMA wal_autocheckpoint = 0")
        connection.execute("INSERT INTO Test_summary VALUES (2, 2, 'Completed', 'Fail', 'N/A')")
        connection.commit()
        return connection

    def stop_a_program_and_copy_its_files(self, files, *stopped_program_arguments):
        """Leaves the files of a stopped program, its -wal holding a commit,
        at self.database: files, those of its extensions that are copied;
        stopped_program_arguments, those of STOPPED_PROGRAM after the
        database."""
        stopped = Path(self.folder.name) / "stopped"
        stopped.mkdir(exist_ok=True)
        stopped_database = stopped / "test_summary.db"
        with sqlite3.connect(stopped_database) as connection:
            connection.execute("PRAGMA journal_mode = WAL")
            connection.execute(f"CREATE TABLE Test_summary ({SUMMARY})")
            connection.execute("INSERT INTO Test_summary VALUES (1, 1, 'Completed', 'Pass', 'OK')")
        connection.close()
        subprocess.run(
            [sys.executable, "-c", STOPPED_PROGRAM, stopped_database, *stopped_program_arguments],
            check=True,
            timeout=30,
        )
        for extension in files:
            shutil.copyfile(f"{stopped_database}{extension}", self.database + extension)
        shutil.rmtree(stopped)

    def test_a_wal_database_is_read_with_every_commit_and_nothing_is_left_beside_it(self):
        first = "Test 1 (harmonics): Completed, Pass, source OK\n"
        committed_in_wal = first + "Test 2 (flicker): Completed, Fail, source N/A\n"
        # name, through a symbolic link, held by: None, "running", "stopped"
        # or the files of a stopped program copied: "copied" with its -wal,
        # "copied with its -shm" with its stale -shm too
        cases = (
            ("x?mode=rwc#y%41.db", False, None),
            ("test_summary.db", True, None),
            ("test_summary.db", True, "running"),
            ("x?mode=rwc#y%41.db", False, "stopped"),
            ("test_summary.db", True, "stopped"),
            ("x?mode=rwc#y%41.db", False, "copied"),
            ("test_summary.db", True, "copied"),
            ("x?mode=rwc#y%41.db", False, "copied with its -shm"),
            ("test_summary.db", True, "copied with its -shm"),
        )
        for number, (name, linked, holder) in enumerate(cases):
            case = f"{name}{' through a link' if linked else ''} held by {holder}"
            with self.subTest(case):
                target_folder = Path(self.folder.name) / f"{number}-target"
                link_folder = Path(self.folder.name) / f"{number}-link"
                target_folder.mkdir()
                link_folder.mkdir()
                self.database = str(target_folder / name)
                if holder == "copied":
                    self.stop_a_program_and_copy_its_files(["", "-wal"])
                elif holder == "copied with its -shm":
                    self.stop_a_program_and_copy_its_files(["", "-wal", "-shm"])
                else:
                    self.make([(1, 1, "Completed", "Pass", "OK")], [], wal=True)
                given = self.database
                if linked:
                    given = str(link_folder / "test_summary.db")
                    os.symlink(self.database, given)
                if holder == "running":
                    holding = self.hold_as_a_running_program()
                elif holder == "stopped":
                    subprocess.run([sys.executable, "-c", STOPPED_PROGRAM, self.database], check=True, timeout=30)
                shared_memory = holder != "running"
                before = files_in(target_folder, link_folder, shared_memory=shared_memory)
                result, last = run_side_by_side([given], ["--last", given])
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertEqual(result.stdout, committed_in_wal if holder else first)
                self.assertEqual((last.returncode, last.stdout), (0, "2\n" if holder else "1\n"))
                self.assertEqual(
                    files_in(target_folder, link_folder, shared_memory=shared_memory), before, "a file was written"
                )
                if holder == "running":
                    holding.execute("INSERT INTO Test_summary VALUES (3, 1, 'Completed', 'Pass', 'OK')")
                    holding.commit()
                    holding.close()
                    self.assertEqual(sorted(os.listdir(target_folder)), [name], "the program did not end cleanly")

    def copying(self, after, meeting, *arguments):
        """COPYING's command line and environment, the script's temporary
        folders made in a folder of their own, which is given too."""
        temporary = tempfile.mkdtemp(dir=self.folder.name, prefix="tmp-")
        environment = dict(os.environ, TMPDIR=temporary, CLOSING_PROGRAM=CLOSING_PROGRAM)
        command = [sys.executable, "-B", "-c", COPYING, SCRIPT, str(after), meeting, *arguments]
        return command, environment, temporary

    def test_a_wal_that_a_program_removes_as_it_is_copied_leaves_every_commit_read(self):
        every_commit = [
            "Test 1 (harmonics): Completed, Pass, source OK",
            STOPPED_PROGRAMS_TEST.format(2),
            "Test 3 (harmonics): Completed, Pass, source OK",
        ]
        # The program that ends copies the -wal back and removes it when
        # the script has copied the database, or the database and its -wal.
        for after in (1, 2):
            for arguments, output in (([self.database], every_commit), (["--last", self.database], ["3"])):
                with self.subTest(after=after, arguments=arguments):
                    self.stop_a_program_and_copy_its_files(["", "-wal"])
                    command, environment, temporary = self.copying(after, "closing", *arguments)
                    result = subprocess.run(command, env=environment, capture_output=True, text=True, timeout=60)
                    self.assertEqual((result.returncode, result.stderr), (0, ""))
                    self.assertEqual(result.stdout.splitlines(), output)
                    self.assertFalse(os.path.exists(self.database + "-wal"), "the program left its -wal")
                    self.assertEqual(os.listdir(temporary), [], "a private copy was left")

    def test_a_signal_as_it_copies_ends_it_as_the_signal_does_and_leaves_no_copy(self):
        self.stop_a_program_and_copy_its_files(["", "-wal"])
        before = files_in(self.folder.name)
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(number.name):
                command, environment, temporary = self.copying(1, "waiting", self.database)
                with subprocess.Popen(
                    command,
                    env=environment,
                    stdin=subprocess.PIPE,
                    stdout=subprocess.PIPE,
                    stderr=subprocess.PIPE,
                    text=True,
                    preexec_fn=with_default_ending_signals,
                ) as script:
                    self.assertEqual(script.stderr.readline(), "copying\n")
                    script.send_signal(number)
                    # Its standard input stays open: only the signal ends it.
                    script.wait(timeout=30)
                    output, error = script.stdout.read(), script.stderr.read()
                # Ended by the signal, which a shell reports as 128 and its number.
                self.assertEqual((script.returncode, output, error), (-number, "", ""))
                self.assertEqual(os.listdir(temporary), [], "the private copy was left")
                os.rmdir(temporary)
                self.assertEqual(files_in(self.folder.name), before, "a file beside the database was changed")

    def test_a_wal_that_is_no_regular_file_is_refused_by_name(self):
        self.make([(1, 1, "Completed", "Pass", "OK")], [], wal=True)
        wal = self.database + "-wal"
        # what is at the -wal's name, how it is made and removed
        cases = (
            ("a FIFO", os.mkfifo, os.remove),
            ("a folder", os.mkdir, os.rmdir),
            ("a device", lambda path: os.symlink(os.devnull, path), os.remove),
        )
        for kind, make, remove in cases:
            make(wal)
            refused = f"The test database {self.database} cannot be opened: {wal} is {kind}, not a regular file\n"
            results = run_side_by_side([self.database], ["--last", self.database])
            for arguments, result in zip(([self.database], ["--last", self.database]), results):
                self.assertEqual((result.returncode, result.stdout, result.stderr), (1, "", refused), (kind, arguments))
            remove(wal)

    def stopped_programs_wals(self):
        """The database that STOPPED_PROGRAM leaves with 150 tests committed
        after the first, each in a commit of its own, and the -wals beside
        it: the one so left, and the one left with a last test whose commit
        spans many frames ("spread")."""
        self.stop_a_program_and_copy_its_files(["", "-wal"], "150")
        database = Path(self.database).read_bytes()
        wal = Path(self.database + "-wal").read_bytes()
        self.stop_a_program_and_copy_its_files(["", "-wal"], "150", "spread")
        self.assertEqual(Path(self.database).read_bytes(), database, "the -wal alone holds the commits")
        return database, wal, Path(self.database + "-wal").read_bytes()

    def engine_reads(self):
        """How many tests the engine itself reads from a copy of the database
        and its -wal; None where it cannot read them."""
        folder = Path(tempfile.mkdtemp(dir=self.folder.name, prefix="engine-"))
        try:
            for extension in ("", "-wal"):
                if os.path.exists(self.database + extension):
                    shutil.copyfile(self.database + extension, folder / f"copy.db{extension}")
            connection = sqlite3.connect(folder / "copy.db")
            try:
                return connection.execute("SELECT COUNT(*) FROM Test_summary").fetchone()[0]
            except sqlite3.Error:
                return None
            finally:
                connection.close()
        finally:
            shutil.rmtree(folder)

    def assert_read_as_the_engine_reads(self, tests, engine_reads, code, message):
        """That the engine reads this many of the tests from a copy of the
        files at self.database, and that the script, in its list and with
        --last, reads what the engine reads (code 0), with the message on
        standard error where there is one, or refuses them with it (code 1)."""
        self.assertEqual(self.engine_reads(), engine_reads, "what the engine reads")
        result, last = run_side_by_side([self.database], ["--last", self.database])
        wal = f"{self.database}-wal"
        if code == 1:
            error = f"The test database {self.database} cannot be read: {wal} {message}\n"
            self.assertEqual((result.returncode, result.stdout, result.stderr), (1, "", error))
            self.assertEqual((last.returncode, last.stdout, last.stderr), (1, "", error))
            return
        error = ""
        if message:
            error = f"The test database {self.database} is read as the engine reads it: {wal} {message}\n"
        self.assertEqual((result.returncode, result.stderr), (0, error))
        self.assertEqual(result.stdout.splitlines(), tests[:engine_reads])
        self.assertEqual((last.returncode, last.stdout, last.stderr), (0, f"{engine_reads}\n", error))

    def test_a_wal_the_engine_would_pass_over_is_refused_and_one_it_takes_is_read(self):
        database_alone = ["Test 1 (harmonics): Completed, Pass, source OK"]
        # 150 tests committed to the -wal, and one more where the -wal is
        # restarted, a write rolled back or the last commit spread over frames
        tests = database_alone + [STOPPED_PROGRAMS_TEST.format(number) for number in range(2, 153)]
        corrupt_header = "has a corrupt header, so the engine would pass over every commit in it"
        database, wal, spread = self.stopped_programs_wals()
        frames = frames_in(wal)
        self.assertGreaterEqual(frames, 150, "a frame or more a commit")
        middle = frames // 2 + 1
        # The last commit in frames of its own, from its first to the one
        # that ends it, behind the 150 commits of one frame each.
        *_, before_spread, spread_end = commit_frames(spread)
        spread_start = before_spread + 1
        self.assertGreaterEqual(spread_end - spread_start, 2, "a frame between the last commit's first and end")
        spread_middle = (spread_start + spread_end) // 2

        # the -wal: as the stopped program left it (STOPPED_PROGRAM's last
        # argument) or its bytes; then how many tests the engine reads, and
        # the script's exit code and message: none where it reads them
        # silently, what the engine passes over where it reads them, or why
        # it refuses them
        cases = (
            ("sound", "", wal, 151, 0, ""),
            ("checkpointed", "checkpointed", None, 151, 0, ""),
            ("emptied", "emptied", None, 151, 0, ""),
            ("restarted over stale frames", "restarted", None, 152, 0, ""),
            ("a rolled-back write's frames behind a commit", "rolled back", None, 152, 0, ""),
            ("cut short in its last commit's frame", "", wal[:-100], 150, 0, ""),
            ("checksums in big-endian order", "", rewritten_wal(wal, magic=0x377F0683), 151, 0, ""),
            ("its magic number spoiled", "", spoiled(wal, 3, b"\x80"), 1, 1, corrupt_header),
            ("its salt spoiled, so its checksum", "", spoiled(wal, 16, bytes([wal[16] ^ 1])), 1, 1, corrupt_header),
            ("a page size of 1000", "", rewritten_wal(wal, page_size=1000), 1, 1, corrupt_header),
            ("of another version", "", rewritten_wal(wal, version=3007001), None, 1, corrupt_header),
            ("a page in its middle damaged", "", frame_spoiled(wal, middle, 24 + 100), middle_reads(wal, middle), 1,
             damaged_at(middle)),
            ("its first frame's salt damaged", "", frame_spoiled(wal, 1, 8), 1, 1, damaged_at(1)),
            # The last frame ends the last commit: damaged, that commit is
            # dropped as one cut short, and every commit before it is read;
            # damaged in the frame before, the last commit lies behind it.
            ("a page of its last commit's frame damaged", "", frame_spoiled(wal, frames, 24 + 100), 150, 0, ""),
            ("its last commit's frame's checksum damaged", "", frame_spoiled(wal, frames, 16), 150, 0, ""),
            ("the frame before its last commit damaged", "", frame_spoiled(wal, frames - 1, 24 + 100), 149, 1,
             damaged_at(frames - 1)),
            # The same where the last commit spans many frames: damaged in
            # any of them, only that commit is dropped, as the engine drops
            # it; damaged in the commit before, the last commit lies behind.
            # Where the damage is not in its commit marker alone, a frame
            # that reads as one in the middle of the last commit may have
            # ended a commit before it: what the engine passes over is said.
            ("its last commit in many frames", "spread", None, 152, 0, ""),
            ("a page of the first of its last commit's frames damaged", "",
             frame_spoiled(spread, spread_start, 24 + 100), 151, 0, passed_over(spread_start, spread_end)),
            ("the checksum of the first of its last commit's frames damaged", "",
             frame_spoiled(spread, spread_start, 16), 151, 0, passed_over(spread_start, spread_end)),
            ("a page of a middle one of its last commit's frames damaged", "",
             frame_spoiled(spread, spread_middle, 24 + 100), 151, 0, passed_over(spread_middle, spread_end)),
            ("the checksum of a middle one of its last commit's frames damaged", "",
             frame_spoiled(spread, spread_middle, 16), 151, 0, passed_over(spread_middle, spread_end)),
            ("a page of the frame ending its last commit of many frames damaged", "",
             frame_spoiled(spread, spread_end, 24 + 100), 151, 0, ""),
            ("the frame before its last commit of many frames damaged", "",
             frame_spoiled(spread, before_spread, 24 + 100), 150, 1, damaged_at(before_spread)),
        )
        for case, left, changed, engine_reads, code, message in cases:
            with self.subTest(case):
                if changed is None:
                    self.stop_a_program_and_copy_its_files(["", "-wal"], "150", left)
                else:
                    Path(self.database).write_bytes(database)
                    Path(self.database + "-wal").write_bytes(changed)
                if left == "emptied":
                    self.assertEqual(os.path.getsize(self.database + "-wal"), 0)
                if left == "rolled back":
                    behind, commits = frames_behind_the_first_bad_one(Path(self.database + "-wal").read_bytes())
                    self.assertGreater(behind, 100, "the rolled-back write's frames are behind the commit")
                    self.assertEqual(commits, 0)
                self.assert_read_as_the_engine_reads(tests, engine_reads, code, message)

    def test_a_damaged_frame_is_taken_for_what_it_was_where_its_checksum_tells(self):
        # The commit marker (the database's size where the frame ends a
        # commit, 0 where it does not) is covered by the frame's checksum:
        # damaged alone, or with the salts, which it does not cover, the
        # checksum tells whether the frame ended a commit, whatever the
        # marker says now. Damaged with other bytes, the marker is taken as
        # it stands.
        tests = ["Test 1 (harmonics): Completed, Pass, source OK"]
        tests += [STOPPED_PROGRAMS_TEST.format(number) for number in range(2, 153)]
        database, wal, spread = self.stopped_programs_wals()
        *_, before_last, last = commit_frames(wal)
        self.assertEqual((last - before_last, last), (1, frames_in(wal)), "a last commit of one frame ends the -wal")
        *_, before_spread, spread_end = commit_frames(spread)
        spread_start = before_spread + 1
        spread_middle = (spread_start + spread_end) // 2
        self.assertLess(spread_start, spread_middle, "a frame between the last commit's first and its middle")
        size = commit_marker(spread, spread_end)
        big_endian = 0x377F0683

        def ending_a_commit(of, number):
            return with_frame_word(of, number, 4, size)

        def ending_none(of, number):
            return with_frame_word(of, number, 4, 0)

        def page_damaged(changed, number):
            return frame_spoiled(changed, number, 24 + 100)

        # the -wal's bytes; how many tests the engine reads; the script's
        # exit code and message, as in the test above
        cases = (
            ("a middle frame of the last commit marked as ending one", ending_a_commit(spread, spread_middle),
             151, 0, ""),
            ("the first frame of the last commit marked as ending one", ending_a_commit(spread, spread_start),
             151, 0, ""),
            ("the first frame of the last commit marked as ending one, in big-endian checksums",
             ending_a_commit(rewritten_wal(spread, magic=big_endian), spread_start), 151, 0, ""),
            ("a middle frame of the last commit with its salts damaged", frame_spoiled(spread, spread_middle, 12),
             151, 0, ""),
            ("the commit before a last one of one frame marked as ending none", ending_none(wal, before_last),
             149, 1, damaged_at(before_last)),
            ("the commit before the last marked as ending none, in big-endian checksums",
             ending_none(rewritten_wal(wal, magic=big_endian), before_last), 149, 1, damaged_at(before_last)),
            ("the commit before the last marked with another size", with_frame_word(wal, before_last, 4, size + 7),
             149, 1, damaged_at(before_last)),
            ("the commit before the last with its salts damaged", frame_spoiled(wal, before_last, 8),
             149, 1, damaged_at(before_last)),
            ("the commit before a last one of many frames marked as ending none", ending_none(spread, before_spread),
             150, 1, damaged_at(before_spread)),
            ("the last commit marked as ending none", ending_none(wal, last), 150, 0, ""),
            # The checksum cannot tell what a frame damaged in other bytes
            # too was: its marker as it stands ends a commit with another
            # behind it, which is refused, or ends none, which is read with
            # what the engine passes over.
            ("a middle frame of the last commit marked as ending one, its page damaged",
             page_damaged(ending_a_commit(spread, spread_middle), spread_middle), 151, 1, damaged_at(spread_middle)),
            ("the commit before the last marked as ending none, its page damaged",
             page_damaged(ending_none(wal, before_last), before_last), 149, 0, passed_over(before_last, last)),
            ("the commit before the last marked as ending none, its page number damaged",
             frame_spoiled(ending_none(wal, before_last), before_last, 3), 149, 0, passed_over(before_last, last)),
            ("a middle frame of the last commit with the page number 0", with_frame_word(spread, spread_middle, 0, 0),
             151, 0, passed_over(spread_middle, spread_end)),
            ("the commit before the last with its page number damaged", frame_spoiled(wal, before_last, 3),
             149, 1, damaged_at(before_last)),
        )
        for case, changed, engine_reads, code, message in cases:
            with self.subTest(case):
                Path(self.database).write_bytes(database)
                Path(self.database + "-wal").write_bytes(changed)
                self.assert_read_as_the_engine_reads(tests, engine_reads, code, message)

    def test_a_database_is_held_while_a_connection_of_another_process_has_it_open(self):
        # The engine's locks, as the script reads them, through a symbolic
        # link too: held while open, not once closed or its process ended.
        cases = ("open", "closed", "stopped", "copied with its -shm")
        for case in cases:
            with self.subTest(case):
                self.database = str(Path(self.folder.name) / f"{case}.db")
                link = str(Path(self.folder.name) / f"{case} link.db")
                if case == "copied with its -shm":
                    self.stop_a_program_and_copy_its_files(["", "-wal", "-shm"])
                else:
                    self.make([(1, 1, "Completed", "Pass", "OK")], [], wal=True)
                if case in ("open", "closed"):
                    holding = self.hold_as_a_running_program()
                    if case == "closed":
                        holding.close()
                elif case == "stopped":
                    subprocess.run([sys.executable, "-c", STOPPED_PROGRAM, self.database], check=True, timeout=30)
                os.symlink(self.database, link)
                for given in (self.database, link):
                    found = subprocess.run(
                        # -B: no __pycache__ of the script is left beside it.
                        [sys.executable, "-B", "-c", HELD, SCRIPT, given], capture_output=True, text=True, timeout=30
                    )
                    held = case == "open"
                    self.assertEqual((found.stdout, found.stderr), (f"{held} {held} {held}\n", ""), given)

    def test_a_wal_database_in_a_read_only_folder_is_read_or_refused_with_why(self):
        folder = Path(self.folder.name) / "read-only"
        folder.mkdir()
        self.database = str(folder / "x?mode=rwc#y%41.db")
        committed_in_wal = (
            "Test 1 (harmonics): Completed, Pass, source OK\nTest 2 (flicker): Completed, Fail, source N/A\n"
        )
        # files of a stopped program copied, the -wal readable, exit code,
        # standard output, standard error
        cases = (
            (["", "-wal"], True, 0, committed_in_wal, ""),
            (["", "-wal", "-shm"], True, 0, committed_in_wal, ""),
            (
                ["", "-wal"],
                False,
                1,
                "",
                f"The test database {self.database} cannot be read: {self.database}-wal: Permission denied\n",
            ),
        )
        wrapper = WITHOUT_OVERRIDING_PERMISSIONS if os.geteuid() == 0 else []
        if wrapper and not shutil.which(wrapper[0]):
            self.skipTest("root makes files in a read-only folder, and there is no setpriv to stop it")
        folder.chmod(0o555)
        try:
            probe = subprocess.run(
                [*wrapper, sys.executable, "-c", "import sys; open(sys.argv[1], 'x')", str(folder / "probe")],
                capture_output=True,
                text=True,
                timeout=30,
            )
        finally:
            folder.chmod(0o755)
        if probe.returncode == 0 or "PermissionError" not in probe.stderr:
            self.skipTest(
                "a read-only folder does not stop this user from making a file in it"
                f" (root where setpriv cannot drop its capabilities?): {probe.stderr[-200:]}"
            )
        for files, readable, code, output, error in cases:
            with self.subTest(files=files, readable=readable):
                self.stop_a_program_and_copy_its_files(files)
                before = files_in(folder)
                os.chmod(self.database + "-wal", 0o644 if readable else 0)
                folder.chmod(0o555)
                try:
                    result = run(self.database, wrapper=wrapper)
                    last = run("--last", self.database, wrapper=wrapper)
                finally:
                    folder.chmod(0o755)
                    os.chmod(self.database + "-wal", 0o644)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (code, output, error))
                self.assertEqual(
                    (last.returncode, last.stdout, last.stderr), (code, "2\n" if code == 0 else "", error)
                )
                self.assertEqual(files_in(folder), before, "a file was written")
                for path in folder.iterdir():
                    path.unlink()

    def test_after_beyond_the_test_numbers_is_refused_as_a_usage_error(self):
        self.make([(1, 1, "Completed", "Pass", "OK")], [])
        highest = str(2**63 - 1)
        refused = (str(2**63), "-1", "-5", "9" * 5000, "-" + "0" * 4999 + "1")
        *refusals, result = run_side_by_side(*([self.database, after] for after in refused), [self.database, highest])
        for after, refusal in zip(refused, refusals):
            self.assertEqual((refusal.returncode, refusal.stdout), (2, ""), after)
            self.assertEqual(
                refusal.stderr, f"AFTER is a test number from 0 to {highest}, not {after}.\n" + USAGE, after
            )
        self.assertEqual((result.returncode, result.stdout), (1, ""))
        self.assertEqual(result.stderr, f"No test after test {highest} in {self.database}.\n")

    def test_double_dash_ends_the_options_so_that_a_name_may_begin_with_a_dash(self):
        self.database = str(Path(self.folder.name) / "-odd.db")
        self.make([(1, 1, "Completed", "Pass", "OK"), (3, 2, "Completed", "Pass", "N/A")], [])
        both = "Test 1 (harmonics): Completed, Pass, source OK\nTest 3 (flicker): Completed, Pass, source N/A\n"
        # arguments, exit code, standard output, standard error
        cases = (
            (["--", "-odd.db"], 0, both, ""),
            (["--", "-odd.db", "1"], 0, "Test 3 (flicker): Completed, Pass, source N/A\n", ""),
            (["--last", "--", "-odd.db"], 0, "3\n", ""),
            (["-odd.db"], 2, "", USAGE),
            (["-odd.db", "--", "1"], 2, "", USAGE),
        )
        results = run_side_by_side(*(arguments for arguments, *_ in cases), cwd=self.folder.name)
        for (arguments, code, output, error), result in zip(cases, results):
            self.assertEqual((result.returncode, result.stdout, result.stderr), (code, output, error), arguments)

    def test_a_name_longer_than_the_system_takes_is_refused_with_the_reason(self):
        too_long = str(Path(self.folder.name) / ("x" * 300 + ".db"))
        for arguments in ([too_long], ["--last", too_long]):
            result = run(*arguments)
            self.assertEqual((result.returncode, result.stdout), (1, ""), arguments)
            self.assertEqual(
                result.stderr, f"The test database {too_long} cannot be opened: File name too long\n", arguments
            )

    def test_a_full_path_longer_than_the_database_engine_takes_is_refused_with_the_reason(self):
        # The engine takes 512 bytes less the 8 of "-journal": beyond them it
        # says only "unable to open database file". Folders of 200 bytes
        # reach such a path, where the engine cannot make a database: each
        # is made in a short folder, which is then renamed.
        deep = Path(self.folder.name) / ("a" * 200)
        deep.mkdir()
        room = 504 - len(os.fsencode(deep / ("b" * 200))) - 1
        first = "Test 1 (harmonics): Completed, Pass, source OK\n"
        # the database's name, what is beside it, its -wal's commit read
        cases = ((room, "", False), (room + 1, "", False), (room + 1, "-wal", True), (room, "-wal", True))
        for number, (length, beside, committed_in_wal) in enumerate(cases):
            name = str(number) * length
            self.database = str(Path(self.folder.name) / "short" / name)
            Path(self.database).parent.mkdir()
            self.make([(1, 1, "Completed", "Pass", "OK")], [], wal=True)
            if beside:
                subprocess.run([sys.executable, "-c", STOPPED_PROGRAM, self.database, "1"], check=True, timeout=30)
            folder = deep / ("b" * 200)
            os.rename(Path(self.database).parent, folder)
            linked = Path(self.folder.name) / "link.db"
            linked.symlink_to(folder / name)
            before = files_in(folder)
            full = len(os.fsencode(folder / name))
            for given in (str(folder / name), str(linked)):
                result, last = run_side_by_side([given], ["--last", given])
                if full <= 504:
                    read = first + (STOPPED_PROGRAMS_TEST.format(2) + "\n" if committed_in_wal else "")
                    self.assertEqual((result.returncode, result.stdout, result.stderr), (0, read, ""), given)
                    self.assertEqual(last.stdout, "2\n" if committed_in_wal else "1\n", given)
                    continue
                refusal = (
                    f"The test database {given} cannot be opened: its full path has {full} bytes,"
                    " more than the 504 that the database engine takes\n"
                )
                for refused in (result, last):
                    self.assertEqual((refused.returncode, refused.stdout, refused.stderr), (1, "", refusal), given)
            self.assertEqual(files_in(folder), before, f"{full} bytes: a file was written")
            shutil.rmtree(folder)
            linked.unlink()

    def test_a_missing_database_is_named(self):
        result = run(self.database)
        self.assertEqual((result.returncode, result.stdout), (1, ""))
        self.assertEqual(result.stderr, f"There is no test database {self.database}.\n")


if __name__ == "__main__":
    SCRIPT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
