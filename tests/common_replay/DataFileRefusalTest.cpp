// What the programs say of a data file whose header the analysis library
// refuses, from the file itself.

#include "DataFileRefusal.h"
#include "FileHeader.h"
#include "PlantedFifo.h"
#include "SyntheticTest.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

namespace harlo {
namespace {

namespace fs = std::filesystem;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// One sentence serves NaN, infinity and a finite number out of range. An array element is named by
// its array alone: steady_limits[7] gives "steady_limits".
std::string fieldRefusal(const std::string& field)
{
    return "its header's field \"" + field + "\" holds a value that cannot be used (not a finite number, or out of "
           "its range)";
}

// A usable header, as a live test writes it, changed by `change`, followed
// by `tail` bytes of records.
void writeDataFile(const fs::path& file, const std::function<void(FileHeader&)>& change, std::size_t tail = 0)
{
    sim::SyntheticTest test;
    FileHeader header = sim::makeHeader(test);
    change(header);
    BinaryFile out = BinaryFile::createForWriting(file);
    const std::string records(tail, '\0');
    // A failed ASSERT leaves this helper only; the calling test goes on to its own checks.
    ASSERT_TRUE(writeHeader(out, header));
    ASSERT_TRUE(out.write(records.data(), records.size()));
    ASSERT_TRUE(out.close());
}

TEST(DataFileRefusal, NamesTheHeaderFieldThatHoldsNoUsableNumber)
{
    struct Case {
        std::string field;
        std::function<void(FileHeader&)> change;
    };
    // Each case spoils one field of a fresh header, so the field named is the only one changed. A
    // filter_time of -1 is finite and is refused for its range.
    const Case cases[] = {
        {"u_nominal", [](FileHeader& h) { h.ini.u_nominal = NaN; }},
        {"steady_limits", [](FileHeader& h) { h.ini.steady_limits[7] = Inf; }},
        {"misc", [](FileHeader& h) { h.ini.misc[20] = -Inf; }},
        {"cal.Chan_coef", [](FileHeader& h) { h.setup.cal.Chan_coef[2] = NaN; }},
        {"test_input.duration", [](FileHeader& h) { h.setup.test_input.duration = Inf; }},
        {"sample_rate", [](FileHeader& h) { h.ini.sample_rate = NaN; }},
        {"filter_time", [](FileHeader& h) { h.setup.filter_time = -1.0f; }},
    };
    testing::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const fs::path file = folder.path() / "HARLOL_H-000001.harlo_data";
        writeDataFile(file, c.change, 100);
        EXPECT_EQ(dataFileRefusal(file), fieldRefusal(c.field));
    }
}

TEST(DataFileRefusal, SaysWhatElseKeepsTheFileFromBeingReplayed)
{
    testing::TempFolder folder;
    const fs::path file = folder.path() / "HARLOL_H-000002.harlo_data";
    // make puts at the path what the case is about, or nothing; an empty refusal means that the
    // file is usable.
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string refusal;
    };
    const Case cases[] = {
        {"usable", [&] { writeDataFile(file, [](FileHeader&) {}, 100); }, ""},
        {"usable, no record yet", [&] { writeDataFile(file, [](FileHeader&) {}); }, ""},
        {"missing", [] {}, std::strerror(ENOENT)},
        {"empty", [&] { std::ofstream(file, std::ios::binary).flush(); }, "it is empty"},
        {"cut in its header",
         [&] {
             writeDataFile(file, [](FileHeader&) {});
             // Shortens a complete header to 700 bytes. The header has to stay longer than that,
             // since resize_file would fill a shorter file up with zeros.
             fs::resize_file(file, 700);
         },
         "it ends inside its header, after 700 of the header's " + std::to_string(HARLO_FILE_HEADER_SIZE) + " bytes"},
        {"a folder", [&] { fs::create_directory(file); }, "it is a folder, not a regular file"},
        {"a pipe", [&] { ASSERT_TRUE(testing::plantFifo(file)); }, "it is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, be it a file or a folder, so that "missing" finds
        // nothing at the path.
        fs::remove_all(file);
        c.make();
        // Set up before the call under test: opening a pipe for reading normally blocks until a
        // writer opens it, and the watch tells whether the refusal got stuck that way.
        testing::FifoWatch watch(file);
        EXPECT_EQ(dataFileRefusal(file), c.refusal);
        EXPECT_FALSE(watch.readerWaited()) << "the refusal waited for a writer";
    }
}

} // namespace
} // namespace harlo
