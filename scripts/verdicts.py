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

A database that cannot be read (a folder, a FIFO or a device at its name or
at its -wal's, a file that is no database, a -wal whose header is corrupt,
so that the engine would pass over every commit in it, or one damaged in a
frame behind whose commit other commits lie, which the engine would pass
over with it, a name longer than the system takes, a full path longer than
the database engine takes) is named with the reason, as the programs name
it, and the exit code is 1, with --last too. A -wal cut short at its end, as
by a program that ended as it wrote a commit, or damaged in any frame of its
last commit, is read as the engine reads it, with every commit before that
one. Whether a damaged frame ended a commit is told by its checksum where
the damage lies in its commit marker or its salts alone, whatever the
marker says now; where it lies elsewhere too, the marker is taken as it
stands, and where it then reads as a frame of the last commit but may have
ended one of its own, what the engine passes over is said on standard
error. The script reads exactly the file it is given, whatever
characters its name holds, and makes no file beside it; its messages show
each byte of a name that is not UTF-8 as U+FFFD, as the programs' messages
do. AFTER is written in decimal digits. A database that a running program holds open (the
engine's locks on it and on its -shm say so) it reads as any reader of the
engine does, through the program's -wal and the shared memory in its -shm,
where the engine marks what each reader reads, so that it reads all that the
program has committed. Beside a database that no program holds it changes
nothing, not a byte of a -shm left there: a database without a -wal holds
every commit in itself and is read alone; one with a -wal (a copied
database, or the files of a program that was killed) is read from a private
copy of it and its -wal in a temporary folder of the script's own, which it
removes afterwards, so that every commit in the -wal is read, in a read-only
folder too. Where a program copies the -wal back and removes it while it is
copied, the database, which then holds every commit, is read again. SIGINT,
SIGTERM or SIGHUP ends the script as the signal does (a shell sees 128 and
its number), with no traceback and its temporary folder removed.

Exit codes:
  0  the verdicts were printed, or with --last the highest test number (0
     for a database that is missing or holds no test), or with --help this
     text
  1  the work was not done; a message says why (no test database, no test in
     it after AFTER, or a database that cannot be read, with --last too)
  2  the command line was not understood
  128+N  ended by signal N (129 SIGHUP, 130 SIGINT, 143 SIGTERM)
"""
import collections
import contextlib
import errno
import fcntl
import os
import re
import shutil
import signal
import sqlite3
import stat
import struct
import sys
import tempfile
import urllib.parse

USAGE = __doc__.split("\n\n")[1].strip()

# The engine's largest integer, so the highest test number a table can hold.
HIGHEST_TEST_NUMBER = 2**63 - 1


class Refused(Exception):
    """A database that cannot be read, with why, in the programs' words."""


# A byte of a name that is not UTF-8 reaches the script as a lone surrogate.
NOT_UTF8_BYTE = re.compile("[\udc80-\udcff]")


def tell(text):
    """Writes a message on standard error, where each byte of a name that is
    not UTF-8 shows as U+FFFD, as the programs show it."""
    print(NOT_UTF8_BYTE.sub("\ufffd", str(text)), file=sys.stderr)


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


# The engine takes a full path of at most 512 bytes, and keeps room in it for
# the "-journal" it may put after the name; beyond that it says no more than
# "unable to open database file".
ENGINE_LONGEST_PATH = 512 - len("-journal")


def path_length_refusal(database):
    """Why the engine cannot open a name whose full path, as given or with
    its links followed as the engine follows them, is longer than it takes;
    None where it takes it."""
    length = max(len(os.fsencode(os.path.abspath(database))), len(os.fsencode(os.path.realpath(database))))
    if length <= ENGINE_LONGEST_PATH:
        return None
    return f"its full path has {length} bytes, more than the {ENGINE_LONGEST_PATH} that the database engine takes"


def not_regular_kind(path):
    """What is at the path where it is no regular file, as a refusal names
    it; None for a regular file."""
    # A FIFO would be waited on for ever and a device copied without end,
    # and the engine fails without a word of why on a folder: the programs
    # refuse them before they open them.
    mode = os.stat(path).st_mode
    if stat.S_ISREG(mode):
        return None
    if stat.S_ISDIR(mode):
        return "a folder"
    if stat.S_ISFIFO(mode):
        return "a FIFO"
    if stat.S_ISCHR(mode) or stat.S_ISBLK(mode):
        return "a device"
    if stat.S_ISSOCK(mode):
        return "a socket"
    return "something else"


def in_wal_mode(database):
    # The header's bytes 18 and 19 are 2 in WAL mode.
    try:
        with open(database, "rb") as file:
            return file.read(20)[18:20] == b"\x02\x02"
    except OSError:
        return False  # the engine then says why it cannot be read


# The engine's unix VFS locks byte ranges with POSIX fcntl locks, which the
# system drops when their process ends, however it ends. A connection that
# has a database open keeps a lock in the file's range from PENDING_BYTE on
# (the PENDING and RESERVED bytes, then the 510 bytes of SHARED locks), and,
# in WAL mode, a shared lock on the DMS byte of the -shm, after the 120
# bytes of the wal-index header and its 8 lock slots. F_GETLK tells a lock of
# another process at these bytes, never one of this process, and takes none.
PENDING_BYTE = 0x40000000
DATABASE_LOCK_BYTES = 2 + 510
SHM_DMS_BYTE = 120 + 8
# struct flock as Linux lays it out: l_type, l_whence, l_start, l_len and
# l_pid with the compiler's alignment, padded at the end as the structure is
# ("0q"). Python takes 64-bit file offsets, where a long is 32 bits too.
FLOCK = "@hhqqi0q"


def locked_by_another_process(path, start, length):
    try:
        descriptor = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    except OSError:
        return False  # no such file, so no lock on it
    try:
        asked = struct.pack(FLOCK, fcntl.F_WRLCK, os.SEEK_SET, start, length, 0)
        found = struct.unpack(FLOCK, fcntl.fcntl(descriptor, fcntl.F_GETLK, asked))
    except OSError:
        return False
    finally:
        os.close(descriptor)
    return found[0] != fcntl.F_UNLCK


def held_by_a_program(real_database):
    """Whether a connection of a running program has the database (its real
    path) open. One in WAL mode has its -shm open too, so that a database
    without a -shm is held by none."""
    return locked_by_another_process(real_database, PENDING_BYTE, DATABASE_LOCK_BYTES) or (
        locked_by_another_process(real_database + "-shm", SHM_DMS_BYTE, 1)
    )


def uri(path, unchanging=False):
    # In a URI "?" starts the query, "#" the fragment and "%" an escape: every
    # byte of the name but the unreserved ones is escaped, so that the engine
    # opens exactly this file, read-only, and never makes one.
    quoted = urllib.parse.quote(os.fsencode(os.path.abspath(path)), safe="/")
    return f"file:{quoted}?mode=ro{'&immutable=1' if unchanging else ''}"


# A copy of a database and its -wal that a program changed as they were
# copied is not read: they are copied again, this many times at most.
COPY_TRIES = 3


def copied_state(*paths):
    def state(path):
        try:
            found = os.stat(path)
        except OSError:
            return None
        return found.st_ino, found.st_size, found.st_mtime_ns

    return [state(path) for path in paths]


def copy_file(database, source, target):
    """Whether the source was there to be copied."""
    try:
        original = open(source, "rb")
    except FileNotFoundError:
        return False
    except OSError as error:
        raise Refused(f"The test database {database} cannot be read: {source}: {error.strerror}") from error
    with original:
        try:
            with open(target, "xb") as copy:
                shutil.copyfileobj(original, copy, 1 << 20)
        except OSError as error:
            raise Refused(unmade_copy_reason(database, error)) from error
    return True


def copied_unchanged(database, real, wal, copy):
    """Whether the database (its real path) and its -wal are copied, with no
    program changing them or taking them up as they were."""
    before = copied_state(real, wal)
    # A program that checkpoints the database and closes it while it is
    # copied removes its -wal: the database, which then holds every commit,
    # is looked at again.
    copied = copy_file(database, real, copy) and copy_file(database, wal, copy + "-wal")
    return copied and copied_state(real, wal) == before and not held_by_a_program(real)


def unmade_copy_reason(database, error):
    return (
        f"The test database {database} cannot be read: no program holds it and a -wal is beside it,"
        f" so it is read from a private copy, which cannot be made in a temporary folder (TMPDIR):"
        f" {error.strerror or error}"
    )


# The signals by which a terminal, a shell or a time limit ends a program.
ENDING_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)

# The private folders in use, which a signal that ends the script removes.
private_folders = []


def end_by_signal(number, _frame):
    # Ends the script as the signal itself would, without a traceback, so
    # that a shell sees 128 and its number, once what it made is removed.
    for folder in private_folders:
        shutil.rmtree(folder, ignore_errors=True)
    signal.signal(number, signal.SIG_DFL)
    os.kill(os.getpid(), number)


def end_cleanly_on_signals():
    for number in ENDING_SIGNALS:
        # One that the caller ignores (nohup, a shell's background job)
        # stays ignored.
        if signal.getsignal(number) != signal.SIG_IGN:
            signal.signal(number, end_by_signal)


@contextlib.contextmanager
def private_folder(database):
    """A temporary folder of the script's own, removed afterwards, or when
    a signal ends the script."""
    # No signal comes between the folder's making and its note, so that none
    # leaves it behind.
    unblocked = signal.pthread_sigmask(signal.SIG_BLOCK, ENDING_SIGNALS)
    try:
        folder = tempfile.mkdtemp(prefix="verdicts-")
        private_folders.append(folder)
    except OSError as error:
        raise Refused(unmade_copy_reason(database, error)) from error
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, unblocked)
    try:
        yield folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        private_folders.remove(folder)


# A -wal's header, in big-endian words: its magic number, whose low bit
# gives the byte order of its checksums, the format's version, the page
# size, the checkpoint's number, two salts, and the checksum of the six
# words before it in two words.
WAL_HEADER = struct.Struct(">8I")
WAL_MAGIC = 0x377F0682
WAL_VERSION = 3007000
PAGE_SIZES = [2**power for power in range(9, 17)]
# A frame's header before its page, in big-endian words: the page's number,
# the database's size in pages where the frame ends a commit (0 where it
# does not), the salts of the -wal it was written under, and its checksum,
# carried on from the frame before it (from the header for the first) over
# its first two words and its page.
WAL_FRAME_HEADER = struct.Struct(">6I")


def wal_checksum(data, big_endian, sums=(0, 0)):
    # The engine's checksum: the words, in the byte order the magic number
    # gives, summed in pairs, each sum carried into the next, modulo 2**32.
    words = struct.unpack(f"{'>' if big_endian else '<'}{len(data) // 4}I", data)
    first, second = sums
    for even, odd in zip(words[0::2], words[1::2]):
        first = (first + even + second) & 0xFFFFFFFF
        second = (second + odd + first) & 0xFFFFFFFF
    return first, second


def sound_wal_header(header):
    """The header's words where the engine takes it, None where it would
    pass over the -wal."""
    words = WAL_HEADER.unpack(header)
    magic, version, page_size = words[:3]
    sound = (
        magic in (WAL_MAGIC, WAL_MAGIC | 1)
        and version == WAL_VERSION
        and page_size in PAGE_SIZES
        and wal_checksum(header[:24], big_endian=magic & 1) == words[6:]
    )
    return words if sound else None


def wal_checksum_unwound(data, big_endian, sums):
    """The sums that wal_checksum carried into the data to reach these."""
    words = struct.unpack(f"{'>' if big_endian else '<'}{len(data) // 4}I", data)
    first, second = sums
    for even, odd in zip(reversed(words[0::2]), reversed(words[1::2])):
        second = (second - odd - first) & 0xFFFFFFFF
        first = (first - even - second) & 0xFFFFFFFF
    return first, second


def first_bad_frame(file, header, frames):
    """The first of the frames at which the engine stops reading: its number
    (from 1), its bytes and the checksum carried into it; None where it
    reads them all."""
    magic, _, page_size = header[:3]
    salts, sums = header[4:6], header[6:8]
    file.seek(WAL_HEADER.size)
    for number in range(1, frames + 1):
        frame = file.read(WAL_FRAME_HEADER.size + page_size)
        words = WAL_FRAME_HEADER.unpack(frame[: WAL_FRAME_HEADER.size])
        carried = sums
        sums = wal_checksum(frame[:8] + frame[WAL_FRAME_HEADER.size :], magic & 1, sums)
        if words[0] == 0 or words[2:4] != salts or words[4:6] != sums:
            return number, frame, carried
    return None


def ended_a_commit(frame, big_endian, carried):
    """Whether a frame that the engine does not take ended a commit, where
    its checksum tells; None where it does not."""
    # The checksum, carried on from the frame before, covers the page number
    # and the commit marker, then the page: unwound over the page, it gives
    # the one pair of those two words with which the frame checks. Where the
    # damage lies in the marker alone (or in the salts, which the checksum
    # does not cover), the page number as it stands confirms the pair, and
    # the marker in it is what the frame had; where the damage lies anywhere
    # else (the page number, the page, the checksum), nothing confirms it.
    # The checksum adds words: a few bits flipped high in a word of the page
    # can leave the page number's part as it was, at some places in the page,
    # and read as a damaged marker. It tells no more than that.
    first, second = wal_checksum_unwound(
        frame[WAL_FRAME_HEADER.size :], big_endian, WAL_FRAME_HEADER.unpack(frame[: WAL_FRAME_HEADER.size])[4:6]
    )
    page_number = struct.unpack(f"{'>' if big_endian else '<'}I", frame[:4])[0]
    if (first - carried[0] - carried[1]) & 0xFFFFFFFF != page_number:
        return None
    return (second - carried[1] - first) & 0xFFFFFFFF != 0


def commit_frames(file, header):
    """The numbers (from 1) of the whole frames that end a commit under the
    header's salts, whether or not the engine reaches them."""
    frame_size = WAL_FRAME_HEADER.size + header[2]
    frames = (os.fstat(file.fileno()).st_size - WAL_HEADER.size) // frame_size
    commits = []
    for number in range(1, frames + 1):
        file.seek(WAL_HEADER.size + (number - 1) * frame_size)
        words = WAL_FRAME_HEADER.unpack(file.read(WAL_FRAME_HEADER.size))
        if words[1] != 0 and words[2:4] == header[4:6]:
            commits.append(number)
    return commits


# How the engine reads a -wal: why it would read the database without
# commits that the -wal holds (refusal), or what it passes over that may be
# such commits (passed_over), each in words that follow the -wal's name;
# both None where it reads every commit.
WalReading = collections.namedtuple("WalReading", "refusal passed_over", defaults=(None, None))


def wal_reading(path):
    """How the engine reads the -wal at the path."""
    # The engine tells no reader that it passed over a commit. It reads the
    # database as if its -wal were empty where the -wal's header is not
    # sound, or cannot open it where the header is of another version; behind
    # a sound header it reads the frames in their order up to the first that
    # does not carry the header's salts or whose checksum does not carry on,
    # and takes the commits before it. So the -wal is judged here as the
    # engine judges it, by the file format it keeps to. A -wal no longer than
    # its header (a checkpointed one, emptied) holds no commit.
    with open(path, "rb") as file:
        header = file.read(WAL_HEADER.size + 1)
        if len(header) <= WAL_HEADER.size:
            return WalReading()
        words = sound_wal_header(header[: WAL_HEADER.size])
        if words is None:
            return WalReading("has a corrupt header, so the engine would pass over every commit in it")
        # What the engine passes over behind its first bad frame is no commit
        # lost where no commit under the header's salts lies there: frames of
        # before a checkpoint, under the salts of then; the end of a commit
        # that a program was writing as it ended, cut short; or the frames of
        # a write that was rolled back, or whose program ended before its
        # commit, behind the shorter commit written over their start. A
        # commit under the header's salts behind it was written in this -wal's
        # own span and reads no longer: the file was damaged.
        commits = commit_frames(file, words)
        found = first_bad_frame(file, words, commits[-1]) if commits else None
        if found is None:
            return WalReading()
        bad, frame, carried = found
        return damage_reading(bad, frame, carried, words[0] & 1, [number for number in commits if number > bad])


def damage_reading(bad, frame, carried, big_endian, commits_behind):
    """How the engine reads a -wal whose first frame it does not take is the
    given one, with these commits behind it."""
    # A frame damaged in the last commit, its first, one in its middle or
    # the one that ends it, drops that commit alone, as a -wal cut short in
    # it does: the engine reads every commit before it. So the damaged frame
    # is judged by what it was, which its own commit marker may no longer
    # say: where it ended a commit, every commit behind it is another's.
    was_a_commit = ended_a_commit(frame, big_endian, carried)
    told = was_a_commit is not None
    if not told:
        # The marker as it stands is all that is left to go by.
        was_a_commit = WAL_FRAME_HEADER.unpack(frame[: WAL_FRAME_HEADER.size])[1] != 0
    others = commits_behind if was_a_commit else commits_behind[1:]
    if others:
        return WalReading(f"is damaged at its frame {bad}, so the engine would pass over the commits behind it")
    if told or not commits_behind:
        return WalReading()
    # Taken as a frame in the middle of the last commit, as its marker says,
    # it may yet have ended a commit of its own, which the engine passes over
    # with the last one.
    return WalReading(
        passed_over=f"is damaged at its frame {bad}, so the engine passes over the commit that ends at its frame"
        f" {commits_behind[0]}, and frame {bad}'s own if it ended one, which its damage does not tell"
    )


@contextlib.contextmanager
def read_only_uri(database):
    """The URI by which the engine reads every commit of the database and
    changes nothing beside it."""
    # The engine keeps the -wal and -shm beside the target of a symbolic
    # link; a -wal holds the commits a program has not yet copied back.
    real = os.path.realpath(database)
    wal = real + "-wal"
    for _ in range(COPY_TRIES):
        if not os.path.exists(wal):
            # Even read-only, the engine makes a -wal and a -shm beside a WAL
            # database and leaves them. Where the file holds every commit, it
            # is read as unchanging, without them; a WAL database changes
            # only when a program copies its -wal back, and there is none.
            yield uri(database, unchanging=in_wal_mode(database))
            return
        try:
            kind = not_regular_kind(wal)
        except OSError:
            kind = None  # gone since, as its copy finds
        if kind:
            raise Refused(f"The test database {database} cannot be opened: {wal} is {kind}, not a regular file")
        if held_by_a_program(real):
            # A copy could catch the program's checkpoint half done: read
            # with the engine's locks and the shared memory that indexes the
            # program's -wal, as its own readers read, no commit is lost.
            yield uri(database)
            return
        # Read in place, the engine would recover the -wal into the -shm,
        # making one or rewriting a stale one, and fail in a read-only
        # folder. A copy of the database and its -wal, but not the -shm,
        # holds every commit and is recovered where only this script looks.
        with private_folder(database) as folder:
            copy = os.path.join(folder, "test.db")
            if copied_unchanged(database, real, wal, copy):
                reading = wal_reading(copy + "-wal")
                if reading.refusal:
                    raise Refused(f"The test database {database} cannot be read: {wal} {reading.refusal}")
                if reading.passed_over:
                    tell(f"The test database {database} is read as the engine reads it: {wal} {reading.passed_over}")
                yield uri(copy)
                return
    raise Refused(f"The test database {database} cannot be read: it changed each time it was copied to be read")


@contextlib.contextmanager
def open_read_only(database):
    kind = not_regular_kind(database)
    if kind:
        raise Refused(f"The test database {database} cannot be opened: it is {kind}, not a regular file")
    too_long = path_length_refusal(database)
    if too_long:
        raise Refused(f"The test database {database} cannot be opened: {too_long}")
    # The connection ends before a private copy it reads is removed.
    with read_only_uri(database) as address:
        connection = sqlite3.connect(address, uri=True)
        try:
            yield connection
        finally:
            connection.close()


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


# A test number as the programs write it: decimal digits, a sign before
# them at most. Python's int() would take "1_0", blanks around it and the
# digits of other scripts too.
DECIMAL = re.compile(r"([+-]?)0*([0-9]+)")


def after_number(text):
    decimal = DECIMAL.fullmatch(text)
    if not decimal:
        raise Misused(f"AFTER is a test number, not {text}.")
    sign, digits = decimal.groups()
    # A number of more digits than the highest is beyond it, however many
    # (too many for int() to read).
    if len(digits) > len(str(HIGHEST_TEST_NUMBER)) or not 0 <= int(sign + digits) <= HIGHEST_TEST_NUMBER:
        raise Misused(f"AFTER is a test number from 0 to {HIGHEST_TEST_NUMBER}, not {text}.")
    return int(sign + digits)


def main(arguments):
    end_cleanly_on_signals()
    options, operands = options_and_operands(arguments)
    if options in (["-h"], ["--help"]) and not operands:
        print(__doc__.strip())
        return 0
    if options == ["--last"] and len(operands) == 1:
        return read(operands[0], lambda: print(last_test_number(operands[0])))
    if options or len(operands) not in (1, 2):
        tell(USAGE)
        return 2
    database = operands[0]
    try:
        after = after_number(operands[1]) if len(operands) == 2 else 0
    except Misused as misuse:
        tell(f"{misuse}\n{USAGE}")
        return 2
    return read(database, lambda: print_verdicts(database, after))


def print_verdicts(database, after):
    if not exists(database):
        tell(f"There is no test database {database}.")
        return 1
    lines = list(verdict_lines(database, after))
    if not lines:
        tell(f"No test after test {after} in {database}.")
        return 1
    for line in lines:
        print(line)
    return 0


def read(database, work):
    """The exit code of `work` on the database, 1 where it cannot be read."""
    try:
        return work() or 0
    except Refused as refusal:
        tell(refusal)
    except sqlite3.Error as error:
        tell(f"The test database {database} cannot be read: {error}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
