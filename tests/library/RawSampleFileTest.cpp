/*
 * Round trips through raw sample files, and reads of damaged ones. Each test writes a file into
 * its own temporary folder with RawSampleFileWriter, closes it, and then looks at it through
 * RawSampleFileReader. The close has to come before the file is measured, lengthened, cut or read.
 */
#include "RawSampleFile.h"
#include "RecordPattern.h"
#include "SyntheticTest.h"
#include "TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace harlo {
namespace {

using testing::TempFolder;

// Consecutive values from start, so a lost, doubled or swapped sample shows: ramp(1000, -500) runs
// from -500 to 499.
std::vector<int16_t> ramp(std::size_t count, int16_t start)
{
    std::vector<int16_t> samples(count);
    std::iota(samples.begin(), samples.end(), start);
    return samples;
}

TEST(RawSampleFile, SamplesFollowTheHeaderAndReadBackInOrder)
{
    TempFolder folder;
    const auto path = folder.path() / "HARLOL_H-000003.harlo_wave";
    const FileHeader header = sim::makeHeader({});
    RawSampleFileWriter writer;
    ASSERT_EQ(writer.create(path, header), FileStatus::Ok);
    ASSERT_EQ(writer.append(ramp(1000, -500)), FileStatus::Ok);
    ASSERT_EQ(writer.append(ramp(24, 7)), FileStatus::Ok);
    ASSERT_EQ(writer.close(), FileStatus::Ok);
    // 2630 header bytes plus 1024 samples of 2 bytes make 4678.
    EXPECT_EQ(std::filesystem::file_size(path), 2630u + 1024 * 2);

    RawSampleFileReader reader;
    ASSERT_EQ(reader.open(path), FileStatus::Ok);
    EXPECT_TRUE(testing::sameBytes(reader.header().ini, header.ini));
    std::vector<int16_t> first(1000);
    ASSERT_EQ(reader.read(first), 1000u);
    EXPECT_EQ(first, ramp(1000, -500));
    // Larger than the 24 samples left, and filled with 1234 so that a write past them shows.
    std::vector<int16_t> rest(50, 1234);
    ASSERT_EQ(reader.read(rest), 24u);
    EXPECT_EQ(std::vector<int16_t>(rest.begin(), rest.begin() + 24), ramp(24, 7));
    EXPECT_EQ(rest[24], 1234) << "samples past the end stay as they were";
    EXPECT_EQ(reader.read(rest), 0u);
}

TEST(RawSampleFile, LoneTrailingByteIsNoSampleAndChangesNothing)
{
    TempFolder folder;
    const auto path = folder.path() / "odd.harlo_simu";
    RawSampleFileWriter writer;
    ASSERT_EQ(writer.create(path, sim::makeHeader({})), FileStatus::Ok);
    ASSERT_EQ(writer.append(ramp(3, 1)), FileStatus::Ok);
    ASSERT_EQ(writer.close(), FileStatus::Ok);
    // The sample part becomes 7 bytes: three whole samples and one byte over.
    std::ofstream(path, std::ios::binary | std::ios::app).put('\x7f');

    RawSampleFileReader reader;
    ASSERT_EQ(reader.open(path), FileStatus::Ok);
    std::vector<int16_t> samples(5, -1);
    EXPECT_EQ(reader.read(samples), 3u);
    EXPECT_EQ(samples, (std::vector<int16_t>{1, 2, 3, -1, -1}));
}

TEST(RawSampleFile, HeaderCutShortIsRefused)
{
    TempFolder folder;
    const auto path = folder.path() / "short.harlo_simu";
    RawSampleFileWriter writer;
    ASSERT_EQ(writer.create(path, sim::makeHeader({})), FileStatus::Ok);
    ASSERT_EQ(writer.close(), FileStatus::Ok);
    // 1500 bytes is less than the 2630 of a whole header.
    testing::cutFile(path, 1500);
    RawSampleFileReader reader;
    EXPECT_EQ(reader.open(path), FileStatus::Truncated);
    EXPECT_EQ(reader.open(folder.path() / "absent.harlo_simu"), FileStatus::CannotOpen);
}

} // namespace
} // namespace harlo
