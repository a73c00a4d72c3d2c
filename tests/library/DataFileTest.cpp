/*
 * Exercises the data file format from both ends: records filled with patterns go through
 * DataFileWriter, and DataFileReader must give back the same bytes. A file is a header of 2630
 * bytes followed by records whose size depends on their content and, for harmonics, on the version
 * in the header. The tests pin those sizes, then cover older layouts, files cut short, a disk that
 * fills up and calls that must be refused.
 */
#include "DataFile.h"
#include "FileSizeLimit.h"
#include "RecordPattern.h"
#include "SyntheticTest.h"
#include "TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace harlo {
namespace {

using testing::TempFolder;
using testing::cutFile;
using testing::fileBytes;
using testing::fillPattern;
using testing::sameBytes;

FileHeader harmonicsHeader() { return sim::makeHeader({}); }

FileHeader flickerHeader()
{
    sim::SyntheticTest test;
    test.testCategory = HARLO_TEST_FLICKER;
    return sim::makeHeader(test);
}

// Consecutive seeds give each block its own pattern, so blocks stored in the wrong order would not
// compare equal. The failure code is set last because the pattern has already overwritten the
// whole output block.
HarmonicsRecord harmonicsRecord(unsigned seed, int16_t failureCode)
{
    HarmonicsRecord record;
    fillPattern(record.input, seed);
    fillPattern(record.output, seed + 1);
    fillPattern(record.var, seed + 2);
    fillPattern(record.voltage_wave, seed + 3);
    fillPattern(record.current_wave, seed + 4);
    record.output.failure_code = failureCode;
    return record;
}

FlickerRecord flickerRecord(unsigned seed, int16_t eventFlag)
{
    FlickerRecord record;
    fillPattern(record.input, seed);
    fillPattern(record.output, seed + 1);
    fillPattern(record.var, seed + 2);
    fillPattern(record.event_wave, seed + 3);
    // Set after the fill for the same reason; the flag decides whether the event waveform is
    // stored.
    record.output.event_flag = eventFlag;
    return record;
}

// ASSERT macros return from the function they stand in, so this helper must return void. A failure
// here ends the helper but not the test that called it.
template <typename Record>
void writeFile(const std::filesystem::path& path, const FileHeader& header, const std::vector<Record>& records)
{
    DataFileWriter writer;
    ASSERT_EQ(writer.create(path, header), FileStatus::Ok);
    for (const Record& record : records)
        ASSERT_EQ(writer.append(record), FileStatus::Ok);
    ASSERT_EQ(writer.close(), FileStatus::Ok);
}

template <typename Record>
std::vector<Record> readAll(const std::filesystem::path& path)
{
    DataFileReader reader;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(reader.open(path), FileStatus::Ok);
    std::vector<Record> records;
    Record record;
    while (reader.read(record) == ReadResult::Record)
        records.push_back(record);
    return records;
}

TEST(DataFile, HarmonicsRecordsTakeTheirWaveformBlocksByFailureCode)
{
    const harlo_version version = currentVersion();
    // Indexed by failure code. Code 1 adds the voltage waveform, code 2 the current waveform and
    // code 3 both, at 520 bytes each: 6792 + 2 * 520 = 7832.
    const std::size_t expected[] = {6792, 7312, 7312, 7832};
    for (int16_t code = 0; code <= 3; ++code)
        EXPECT_EQ(storedSize(harmonicsRecord(1, code), version), expected[code]) << "failure code " << code;
    // The code is not read as a set of bits: 7 includes the bits of 3 but stores no waveform.
    EXPECT_EQ(storedSize(harmonicsRecord(1, 7), version), 6792u);
    EXPECT_EQ(storedSize(flickerRecord(1, 0)), 18284u);
    // The event waveform adds 19092 - 18284 = 808 bytes.
    EXPECT_EQ(storedSize(flickerRecord(1, 1)), 19092u);
}

TEST(DataFile, HarmonicsFileReadsBackAndRewritesByteForByte)
{
    TempFolder folder;
    const auto first = folder.path() / "HARLOL_H-000001.harlo_data";
    const auto second = folder.path() / "copy.harlo_data";
    const std::vector<HarmonicsRecord> written = {
        harmonicsRecord(10, 0), harmonicsRecord(20, 1), harmonicsRecord(30, 2), harmonicsRecord(40, 3)};
    writeFile(first, harmonicsHeader(), written);
    EXPECT_EQ(std::filesystem::file_size(first), 2630u + 6792 + 7312 + 7312 + 7832);

    DataFileReader reader;
    ASSERT_EQ(reader.open(first), FileStatus::Ok);
    EXPECT_EQ(reader.kind(), RecordKind::Harmonics);
    std::vector<HarmonicsRecord> read;
    HarmonicsRecord record;
    while (reader.read(record) == ReadResult::Record)
        read.push_back(record);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_TRUE(sameBytes(read[i].output, written[i].output)) << "record " << i;
        EXPECT_TRUE(sameBytes(read[i].var, written[i].var)) << "record " << i;
    }
    // Only the waveforms that a record's code stores can be compared: voltage for code 1, current
    // for code 2.
    EXPECT_TRUE(sameBytes(read[1].voltage_wave, written[1].voltage_wave));
    EXPECT_TRUE(sameBytes(read[2].current_wave, written[2].current_wave));

    // Writing with the header that was read makes the byte comparison cover the header as well as
    // the records.
    writeFile(second, reader.header(), read);
    EXPECT_EQ(fileBytes(second), fileBytes(first));
}

TEST(DataFile, FlickerFileReadsBackAndRewritesByteForByte)
{
    TempFolder folder;
    const auto first = folder.path() / "HARLOL_F-000002.harlo_data";
    const auto second = folder.path() / "copy.harlo_data";
    const std::vector<FlickerRecord> written = {flickerRecord(5, 0), flickerRecord(6, 1), flickerRecord(7, 0)};
    writeFile(first, flickerHeader(), written);
    EXPECT_EQ(std::filesystem::file_size(first), 2630u + 18284 + 19092 + 18284);

    const std::vector<FlickerRecord> read = readAll<FlickerRecord>(first);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_TRUE(sameBytes(read[1].event_wave, written[1].event_wave));
    EXPECT_TRUE(sameBytes(read[2].var, written[2].var));

    // The header is built afresh here, so this comparison tests the round trip of the records
    // alone.
    writeFile(second, flickerHeader(), read);
    EXPECT_EQ(fileBytes(second), fileBytes(first));
}

TEST(DataFile, OldVersionsCarryTheShorterOutputRecord)
{
    struct Case { int16_t major, minor; bool old; };
    // The change falls between 2.20 and 2.21, and the major number is compared first: 1.30 is old
    // despite its higher minor, and 3.0 is new despite its lower one.
    const Case cases[] = {{1, 30, true}, {2, 20, true}, {2, 21, false}, {2, 40, false}, {3, 0, false}};
    for (const Case& c : cases) {
        const harlo_version version{c.major, c.minor, 0, 1, 0};
        EXPECT_EQ(hasOldHarmonicsLayout(version), c.old) << c.major << "." << c.minor;
        EXPECT_EQ(harmonicsOutputBytes(version), c.old ? 4904u : 4952u) << c.major << "." << c.minor;
    }
}

TEST(DataFile, OldFileReadsAndLeavesTheNewerFieldsOfTheCallersRecord)
{
    TempFolder folder;
    const auto path = folder.path() / "old.harlo_data";
    FileHeader header = harmonicsHeader();
    // The version in the header decides the stored layout, so this one makes the writer leave out
    // the last 48 bytes of each output block.
    header.version = harlo_version{2, 20, 0, 1, 0};
    writeFile(path, header, std::vector<HarmonicsRecord>{harmonicsRecord(3, 3), harmonicsRecord(4, 0)});
    EXPECT_EQ(std::filesystem::file_size(path), 2630u + (7832 - 48) + (6792 - 48));

    DataFileReader reader;
    ASSERT_EQ(reader.open(path), FileStatus::Ok);
    HarmonicsRecord record;
    // Fills the record with a known pattern first, so that bytes the reader does not touch can be
    // told from bytes it clears or sets.
    fillPattern(record.output, 99);
    const harlo_output before = record.output;
    ASSERT_EQ(reader.read(record), ReadResult::Record);
    EXPECT_TRUE(sameBytes(record.output, harmonicsRecord(3, 3).output, 4904));
    // The comparison starts at share_order7 and runs over the 48 bytes that an old file lacks, so
    // it takes in the fields after it too.
    EXPECT_EQ(std::memcmp(&record.output.share_order7, &before.share_order7, 48), 0);
    // The waveform lies behind the shortened block and matches only if the reader went on from the
    // right offset.
    EXPECT_TRUE(sameBytes(record.current_wave, harmonicsRecord(3, 3).current_wave));
    ASSERT_EQ(reader.read(record), ReadResult::Record);
    EXPECT_TRUE(sameBytes(record.var, harmonicsRecord(4, 0).var));
    EXPECT_EQ(reader.read(record), ReadResult::End);
}

TEST(DataFile, RecordCutShortIsReadAsFarAsItGoesThenTheFileEnds)
{
    TempFolder folder;
    const auto path = folder.path() / "cut.harlo_data";
    writeFile(path, harmonicsHeader(), std::vector<HarmonicsRecord>{harmonicsRecord(1, 0), harmonicsRecord(2, 0)});
    // Leaves the first record whole and the second with its 16-byte input block and 100 bytes of
    // output: 2630 + 6792 + 16 + 100 = 9538 bytes.
    cutFile(path, 2630 + 6792 + 16 + 100);

    DataFileReader reader;
    ASSERT_EQ(reader.open(path), FileStatus::Ok);
    HarmonicsRecord record;
    ASSERT_EQ(reader.read(record), ReadResult::Record);
    // Truncated is reported once; the next read gives End, so a loop that reads on still stops.
    EXPECT_EQ(reader.read(record), ReadResult::Truncated);
    EXPECT_TRUE(sameBytes(record.input, harmonicsRecord(2, 0).input));
    EXPECT_TRUE(sameBytes(record.output, harmonicsRecord(2, 0).output, 100));
    EXPECT_EQ(reader.read(record), ReadResult::End);
}

TEST(DataFile, StampCutShortIsAFileCutInsideARecordAndChangesNothing)
{
    TempFolder folder;
    const auto path = folder.path() / "cut.harlo_data";
    writeFile(path, flickerHeader(), std::vector<FlickerRecord>{flickerRecord(1, 0), flickerRecord(2, 0)});
    // Keeps 9 of the 16 bytes that open the second record.
    cutFile(path, 2630 + 18284 + 9);

    DataFileReader reader;
    ASSERT_EQ(reader.open(path), FileStatus::Ok);
    FlickerRecord record;
    ASSERT_EQ(reader.read(record), ReadResult::Record);
    // Still holds the first record's input, which a stamp read only in part must not overwrite.
    const harlo_input before = record.input;
    EXPECT_EQ(reader.read(record), ReadResult::Truncated);
    EXPECT_TRUE(sameBytes(record.input, before));
    EXPECT_EQ(reader.read(record), ReadResult::End);
}

// A file cut at any byte after its header, as a crash or a full disk leaves
// it: every record that ends before the cut reads back whole, then the file
// ends where a record ends, or says that it ends inside one. (The harmonics
// kind is cut at every byte through the session's replay.)
TEST(DataFile, FileCutAtAnyByteReadsItsWholeRecordsAndSaysItEndsEarly)
{
    TempFolder folder;
    const auto path = folder.path() / "cut.harlo_data";
    const std::vector<FlickerRecord> records{flickerRecord(1, 1), flickerRecord(2, 0)};
    writeFile(path, flickerHeader(), records);
    const std::vector<std::uintmax_t> recordEnds{2630 + 19092, 2630 + 19092 + 18284};
    ASSERT_EQ(std::filesystem::file_size(path), recordEnds.back());

    auto record = std::make_unique<FlickerRecord>();
    // Runs from the full length down to the bare header, so one file serves for all the cuts, each
    // shortening it by one byte.
    for (std::uintmax_t cut = recordEnds.back(); cut >= 2630; --cut) {
        cutFile(path, cut);
        DataFileReader reader;
        ASSERT_EQ(reader.open(path), FileStatus::Ok) << "cut at " << cut;
        std::size_t whole = 0;
        ReadResult result = ReadResult::Record;
        while ((result = reader.read(*record)) == ReadResult::Record) {
            // Keeps the index below inside the vector should the reader return more records than
            // were written.
            ASSERT_LT(whole, records.size());
            ASSERT_TRUE(sameBytes(record->input, records[whole].input)) << "cut at " << cut;
            ++whole;
        }
        // Counts the record ends at or before the cut. With ends at 21722 and 40006, a cut at
        // 21722 expects one whole record and a cut at 21721 none.
        const auto before = std::upper_bound(recordEnds.begin(), recordEnds.end(), cut);
        ASSERT_EQ(whole, std::size_t(before - recordEnds.begin())) << "cut at " << cut;
        // The end of the header is a clean end too but is not among the record ends, so it is
        // tested separately.
        const bool atRecordEnd = cut == 2630 || std::binary_search(recordEnds.begin(), recordEnds.end(), cut);
        ASSERT_EQ(result, atRecordEnd ? ReadResult::End : ReadResult::Truncated) << "cut at " << cut;
    }
}

// What another process (or a crash) finds in the file: every stored record
// has reached the kernel by the time the call returns.
TEST(DataFile, EachRecordIsInTheFileWhenItsAppendReturns)
{
    TempFolder folder;
    const auto path = folder.path() / "live.harlo_data";
    DataFileWriter writer;
    ASSERT_EQ(writer.create(path, harmonicsHeader()), FileStatus::Ok);
    EXPECT_EQ(std::filesystem::file_size(path), 2630u);
    std::uintmax_t expected = 2630;
    for (int16_t code : {0, 3, 1, 0}) {
        ASSERT_EQ(writer.append(harmonicsRecord(7, code)), FileStatus::Ok);
        expected += storedSize(harmonicsRecord(7, code), harmonicsHeader().version);
        // Measured while the writer is still open, so bytes held back in a buffer would show as a
        // short file. The length goes from 2630 to 9422, 17254, 24566 and 31358.
        EXPECT_EQ(std::filesystem::file_size(path), expected) << "failure code " << code;
    }
    EXPECT_EQ(writer.sync(), FileStatus::Ok);
    EXPECT_EQ(writer.close(), FileStatus::Ok);
    EXPECT_EQ(std::filesystem::file_size(path), expected);
}

// A disk that fills during the test, wherever in a record it fills: the
// record that does not fit is cut off again, so that the file ends with the
// last whole record, and once room is found again nothing follows it.
TEST(DataFile, FullDiskKeepsTheRecordsBeforeItWholeAndTakesNoFurtherRecord)
{
    // The room is counted from the start of the second record. The cases stop after one byte,
    // after the 16-byte input block, inside the main part, between it and the waveforms, and one
    // byte short of a full record: 6791 of 6792 and 7831 of 7832.
    struct Case {
        int16_t failureCode; // of the record that does not fit
        std::uintmax_t roomInIt;
    } cases[] = {{0, 1}, {0, 1000}, {0, 6791}, {3, 6792}, {3, 6792 + 2 * 520 - 1}, {1, 16}};
    const std::uintmax_t whole = 2630 + 6792;
    for (const Case& c : cases) {
        TempFolder folder;
        const auto path = folder.path() / "full.harlo_data";
        DataFileWriter writer;
        {
            // The limit applies only within these braces; the calls after them run with room
            // available again.
            const testing::FileSizeLimit disk(whole + c.roomInIt);
            ASSERT_EQ(writer.create(path, harmonicsHeader()), FileStatus::Ok);
            EXPECT_EQ(writer.append(harmonicsRecord(1, 0)), FileStatus::Ok);
            EXPECT_EQ(writer.append(harmonicsRecord(2, c.failureCode)), FileStatus::WriteFailed) << c.roomInIt;
        }
        // The failure sticks: although there is room now, append, sync and close still report it,
        // so a gap in the recording cannot be hidden by later records.
        EXPECT_EQ(writer.append(harmonicsRecord(3, 0)), FileStatus::WriteFailed);
        EXPECT_EQ(writer.sync(), FileStatus::WriteFailed);
        EXPECT_EQ(writer.close(), FileStatus::WriteFailed);
        EXPECT_EQ(std::filesystem::file_size(path), whole) << c.roomInIt;

        DataFileReader reader;
        ASSERT_EQ(reader.open(path), FileStatus::Ok);
        HarmonicsRecord record;
        ASSERT_EQ(reader.read(record), ReadResult::Record);
        EXPECT_TRUE(sameBytes(record.output, harmonicsRecord(1, 0).output));
        // End rather than Truncated shows that the partial record was removed from the file.
        EXPECT_EQ(reader.read(record), ReadResult::End) << c.roomInIt;
    }
}

TEST(DataFile, FileWithoutRecordsEndsAtOnce)
{
    TempFolder folder;
    const auto path = folder.path() / "empty.harlo_data";
    writeFile(path, harmonicsHeader(), std::vector<HarmonicsRecord>{});
    EXPECT_TRUE(readAll<HarmonicsRecord>(path).empty());
}

TEST(DataFile, ReaderRefusesMissingCutAndWrongKindReads)
{
    TempFolder folder;
    DataFileReader reader;
    EXPECT_EQ(reader.open(folder.path() / "missing.harlo_data"), FileStatus::CannotOpen);

    const auto path = folder.path() / "short.harlo_data";
    writeFile(path, harmonicsHeader(), std::vector<HarmonicsRecord>{});
    // One byte less than the header, the longest file that is still too short to open.
    cutFile(path, 2629);
    EXPECT_EQ(reader.open(path), FileStatus::Truncated);
    EXPECT_FALSE(reader.isOpen());

    const auto flicker = folder.path() / "flicker.harlo_data";
    writeFile(flicker, flickerHeader(), std::vector<FlickerRecord>{flickerRecord(1, 0)});
    ASSERT_EQ(reader.open(flicker), FileStatus::Ok);
    HarmonicsRecord wrongKind;
    // A read of the wrong record type is answered with Failed, which keeps it apart from the end
    // of the file or a cut record.
    EXPECT_EQ(reader.read(wrongKind), ReadResult::Failed);
}

TEST(DataFile, WriterRefusesAHeaderItCouldNotReadBackAndAFolderThatIsNotThere)
{
    TempFolder folder;
    DataFileWriter writer;
    FileHeader header = harmonicsHeader();
    EXPECT_EQ(writer.create(folder.path() / "missing" / "x.harlo_data", header), FileStatus::CannotOpen);
    // A header with no channels is refused before the file is created, so nothing is left behind
    // in the folder.
    header.ini.channels = 0;
    EXPECT_EQ(writer.create(folder.path() / "x.harlo_data", header), FileStatus::Invalid);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.harlo_data"));

    // The two refusals do not spoil the writer: the same object can still create a file, and that
    // file then accepts only records of its own kind.
    ASSERT_EQ(writer.create(folder.path() / "h.harlo_data", harmonicsHeader()), FileStatus::Ok);
    EXPECT_EQ(writer.append(flickerRecord(1, 0)), FileStatus::Invalid);
}

TEST(DataFile, FullDiskIsAWriteFailure)
{
    // On Linux this device fails each write as if the disk were full; elsewhere it may not exist.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    DataFileWriter writer;
    FileStatus status = writer.create("/dev/full", harmonicsHeader());
    // The error may surface in create, in an append or only in close, so the first status other
    // than Ok is kept and checked.
    for (int i = 0; i < 4 && status == FileStatus::Ok; ++i)
        status = writer.append(harmonicsRecord(1, 3));
    if (status == FileStatus::Ok)
        status = writer.close();
    EXPECT_EQ(status, FileStatus::WriteFailed);
}

} // namespace
} // namespace harlo
