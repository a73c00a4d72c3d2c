/*
 * Checks which file headers are accepted and that a refusal names the field at fault. The tests
 * start from a synthetic header, change a few fields and compare the text from
 * `findHeaderProblem`, where an empty text means usable. A table holds single refusals, one
 * spoiled header a row; separate tests cover exact bounds, sums of two settings and fields that do
 * not count in some tests. Others write a bad header to disk and expect FileStatus::Invalid when
 * it is opened. The last ones look at the setup record, its blank state and the way its texts are
 * stored.
 */
#include "CaseName.h"
#include "DataFile.h"
#include "RawSampleFile.h"
#include "RecordPattern.h"
#include "SetupRecord.h"
#include "SyntheticTest.h"
#include "TempFolder.h"
#include "Text.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace harlo {
namespace {

using testing::TempFolder;

// Needs rows of its own in the table, because every ordered comparison with NaN is false: a check
// of the form "below the minimum or above the maximum" lets it pass, while it does catch an
// infinity.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Builds a new header on each call, so a test can change its copy without touching another's. The
// defaults of 0 leave the analysis code and the frequency choice for tests that do not care about
// them.
FileHeader header(int category, int analysisCode = 0, int frequencyChoice = 0)
{
    sim::SyntheticTest test;
    test.testCategory = category;
    test.analysisCode = analysisCode;
    test.frequencyChoice = frequencyChoice;
    return sim::makeHeader(test);
}

// An empty text means that no problem was found. The other tests rest on this: if a synthetic
// header were refused before it is spoiled, a refusal afterwards would prove nothing.
TEST(FileHeader, SyntheticHeadersOfEveryKindAreUsable)
{
    EXPECT_EQ(findHeaderProblem(header(HARLO_TEST_STEADY_HARMONICS)), "");
    EXPECT_EQ(findHeaderProblem(header(HARLO_TEST_HARMONICS, 0, 1)), "");
    EXPECT_EQ(findHeaderProblem(header(HARLO_TEST_HARMONICS, 0, 2)), "");
    EXPECT_EQ(findHeaderProblem(header(HARLO_TEST_HARMONICS, 16)), "");
    EXPECT_EQ(findHeaderProblem(header(HARLO_TEST_FLICKER)), "");
    EXPECT_EQ(findHeaderProblem(header(HARLO_TEST_FLICKER, 0, 1)), "");
}

// One refusal: `spoil` changes a usable header of the given category, and `field` is the complete
// text expected back. `what` labels the case in the test's name and in failure messages.
struct BadHeader {
    const char* what;
    int category;
    std::function<void(FileHeader&)> spoil;
    const char* field;
};

// gtest finds this by the argument's namespace and prints the label with a failing case; without
// it the struct would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const BadHeader& c) { return out << c.what; }

// Category 1 stands for a harmonics test and 2 for a flicker test. A row should break one rule
// only, since the answer names a single field. Finite values are refused as well as NaN and
// infinity: 1.0e12 and -1.0e11 lie outside the bound of 1e10 on either side, and 40000 is past the
// 32767 of a signed 16-bit count. Parameters in `misc` with a check of their own are answered with
// their name, such as "misc min_peak", the others with plain "misc".
const BadHeader kBadHeaders[] = {
    {"unknown category", 1, [](FileHeader& h) { h.setup.test_cat = 3; }, "test_cat"},
    {"negative category", 1, [](FileHeader& h) { h.setup.test_cat = -1; }, "test_cat"},
    {"unknown frequency choice", 1, [](FileHeader& h) { h.setup.freq = 3; }, "freq"},
    {"unknown current range", 1, [](FileHeader& h) { h.setup.cur_chan = 4; }, "cur_chan"},
    {"negative duration", 1, [](FileHeader& h) { h.setup.test_input.duration = -1.0f; }, "test_input.duration"},
    {"duration not a number", 1, [](FileHeader& h) { h.setup.test_input.duration = kNaN; }, "test_input.duration"},
    {"endless duration", 1, [](FileHeader& h) { h.setup.test_input.duration = kInfinity; }, "test_input.duration"},
    {"window count past 32 bits", 1, [](FileHeader& h) { h.setup.test_input.duration = 1.0e7f; },
     "test_input.duration"},
    {"filter time not a number", 1, [](FileHeader& h) { h.setup.filter_time = kNaN; }, "filter_time"},
    {"filter windows past 16 bits", 1, [](FileHeader& h) { h.setup.filter_time = 1.0e5f; }, "filter_time"},
    {"no channel", 1, [](FileHeader& h) { h.ini.channels = 0; }, "channels"},
    {"more channels than a card has", 1, [](FileHeader& h) { h.ini.channels = 17; }, "channels"},
    {"unknown load type", 1, [](FileHeader& h) { h.ini.load_type = 3; }, "load_type"},
    {"no cycle per window", 1, [](FileHeader& h) { h.ini.cycles_per_window = 0; }, "cycles_per_window"},
    {"points a code no card has", 1, [](FileHeader& h) { h.ini.points_per_code = 4000; }, "points_per_code"},
    {"points a code below none", 2, [](FileHeader& h) { h.ini.points_per_code = -16; }, "points_per_code"},
    {"points a code between the cards'", 1, [](FileHeader& h) { h.ini.points_per_code = 8; }, "points_per_code"},
    {"sample rate zero", 1, [](FileHeader& h) { h.ini.sample_rate = 0.0f; }, "sample_rate"},
    {"sample rate not a number", 1, [](FileHeader& h) { h.ini.sample_rate = kNaN; }, "sample_rate"},
    {"window of no sample", 1, [](FileHeader& h) { h.ini.window_samples = 0.5f; }, "window_samples"},
    {"window past any card", 1, [](FileHeader& h) { h.ini.window_samples = 2.0e6f; }, "window_samples"},
    {"unknown mains frequency", 1, [](FileHeader& h) { h.ini.f_nominal = 55.0f; }, "f_nominal"},
    {"flicker on 400 Hz", 2, [](FileHeader& h) { h.ini.f_nominal = 400.0f; }, "f_nominal"},
    {"unknown class code", 1, [](FileHeader& h) { h.ini.class_code = 7; }, "class_code"},
    {"flicker code in a harmonics test", 1, [](FileHeader& h) { h.ini.class_code = 101; }, "class_code"},
    {"harmonics code in a flicker test", 2, [](FileHeader& h) { h.ini.class_code = 1; }, "class_code"},
    {"flicker code past 104", 2, [](FileHeader& h) { h.ini.class_code = 105; }, "class_code"},
    {"saves past 32 bits", 1, [](FileHeader& h) { h.ini.misc[HARLO_MISC_SAVES_PERIODIC] = 1.0e12f; },
     "misc saves_periodic"},
    {"saves per failure past 16 bits", 1, [](FileHeader& h) { h.ini.misc[HARLO_MISC_SAVES_PER_FAILURE] = 40000.0f; },
     "misc saves_per_failure"},
    {"minimum peak not a number", 1, [](FileHeader& h) { h.ini.misc[HARLO_MISC_MIN_PEAK] = kNaN; }, "misc min_peak"},
    {"offset windows past 16 bits", 1, [](FileHeader& h) { h.ini.misc[HARLO_MISC_PREFILTER_TIME] = 1.0e4f; },
     "misc prefilter_time"},
    {"no settling block", 2, [](FileHeader& h) { h.ini.misc[HARLO_MISC_SETTLE_BLOCKS] = 0.0f; },
     "misc settle_blocks"},
    {"flicker saves not a number", 2, [](FileHeader& h) { h.ini.misc[HARLO_MISC_FLICKER_SAVES_FIRST] = kNaN; },
     "misc flicker saves_first"},
    {"time window past its ring", 1,
     [](FileHeader& h) {
         // This row sets two fields, and the answer names `windows_150s`: the window length of 16
         // cycles is not itself refused, but the count that goes with it is.
         h.setup.window_cycles = 16;
         h.ini.windows_150s = 3750;
     },
     "windows_150s"},
    {"calibration point count not a number", 2, [](FileHeader& h) { h.ini.voltage_limits[1] = kNaN; },
     "voltage_limits"},
    {"flicker change factor endless", 2, [](FileHeader& h) { h.ini.voltage_limits[51] = -kInfinity; },
     "voltage_limits"},
    {"steady-state limit endless", 1, [](FileHeader& h) { h.ini.steady_limits[3] = kInfinity; }, "steady_limits"},
    {"transitory limit past any current", 1, [](FileHeader& h) { h.ini.transitory_limits[50] = 1.0e12f; },
     "transitory_limits"},
    {"envelope point not a number", 1, [](FileHeader& h) { h.ini.waveshape_table[0] = kNaN; }, "waveshape_table"},
    {"flicker normalisation not a number", 2, [](FileHeader& h) { h.ini.misc[HARLO_MISC_FLICKER_NORM] = kNaN; },
     "misc"},
    {"unread parameter endless", 1, [](FileHeader& h) { h.ini.misc[0] = -kInfinity; }, "misc"},
    {"channel scale not a number", 1, [](FileHeader& h) { h.ini.chan_scale[11] = kNaN; }, "chan_scale"},
    {"nominal voltage endless", 2, [](FileHeader& h) { h.ini.u_nominal = kInfinity; }, "u_nominal"},
    {"rated current not a number", 1, [](FileHeader& h) { h.ini.fixed_value1[2] = kNaN; }, "fixed_value1"},
    {"rated power factor past any", 1, [](FileHeader& h) { h.ini.fixed_value2[0] = -1.0e11f; }, "fixed_value2"},
    {"threshold current not a number", 2, [](FileHeader& h) { h.setup.rated_value = kNaN; }, "rated_value"},
    {"compensation resistance endless", 2, [](FileHeader& h) { h.setup.comp_r = kInfinity; }, "comp_r"},
    {"compensation inductance past any", 2, [](FileHeader& h) { h.setup.comp_l = 1.0e20f; }, "comp_l"},
    {"d(t) time not a number", 2, [](FileHeader& h) { h.setup.dt_time = kNaN; }, "dt_time"},
    {"distortion percentage endless", 1, [](FileHeader& h) { h.setup.distort_pct = -kInfinity; }, "distort_pct"},
    {"other voltage not a number", 1, [](FileHeader& h) { h.setup.other_voltage = kNaN; }, "other_voltage"},
    {"other voltage endless", 2, [](FileHeader& h) { h.setup.other_voltage = kInfinity; }, "other_voltage"},
    {"default duration not a number", 1, [](FileHeader& h) { h.setup.default_input.duration = kNaN; },
     "default_input.duration"},
    {"calibration scale not a number", 1, [](FileHeader& h) { h.setup.cal.Chan_scale[15] = kNaN; },
     "cal.Chan_scale"},
    {"calibration offset endless", 2, [](FileHeader& h) { h.setup.cal.Chan_offset[0] = -kInfinity; },
     "cal.Chan_offset"},
    {"calibration coefficient not a number", 1, [](FileHeader& h) { h.setup.cal.Chan_coef[7] = kNaN; },
     "cal.Chan_coef"},
    {"calibration range endless", 1, [](FileHeader& h) { h.setup.cal.Max_range[2] = kInfinity; }, "cal.Max_range"},
    {"calibration inductance not a number", 2, [](FileHeader& h) { h.setup.cal.Imp_pair[7].L = kNaN; },
     "cal.Imp_pair"},
    {"calibration resistance endless", 1, [](FileHeader& h) { h.setup.cal.Imp_pair[0].R = kInfinity; },
     "cal.Imp_pair"},
};

// A separate suite, because gtest wants all tests of one suite to share a fixture class, and the
// plain tests under the name FileHeader have none.
class BadFileHeader : public ::testing::TestWithParam<BadHeader> {};

// Each case spoils a fresh header, so the rows cannot affect one another. The comparison takes the
// whole text: a plain "misc" does not pass for "misc min_peak".
TEST_P(BadFileHeader, IsRefusedNamingTheField)
{
    const BadHeader& c = GetParam();
    FileHeader h = header(c.category);
    c.spoil(h);
    EXPECT_EQ(findHeaderProblem(h), c.field);
}

// The test names are made from `what`, and gtest needs distinct names within a suite, so a new row
// should get a wording of its own.
INSTANTIATE_TEST_SUITE_P(Cases, BadFileHeader, ::testing::ValuesIn(kBadHeaders), testing::NameOf<&BadHeader::what>{});

// The table has the same 1.0e4 refused for a harmonics test. A steady-state test adds no prefilter
// windows, so there the value is left unchecked.
TEST(FileHeader, PrefilterTimeIsOnlyCheckedWhereItCounts)
{
    FileHeader steady = header(HARLO_TEST_STEADY_HARMONICS);
    steady.ini.misc[HARLO_MISC_PREFILTER_TIME] = 1.0e4f;
    EXPECT_EQ(findHeaderProblem(steady), "");
}

TEST(FileHeader, WindowCountWithItsPrefilterWindowsMustFit32Bits)
{
    // 1e6 samples a second in windows of 60: 2147479980 windows in the
    // duration, 3667 short of the 32-bit limit; 0.3 s of prefilter adds 5000.
    FileHeader h = header(HARLO_TEST_HARMONICS);
    h.ini.sample_rate = 1.0e6f;
    h.ini.window_samples = 60.0f;
    // The duration is in minutes: 2147.48 minutes are 128848.8 s, and 1e6 / 60 windows a second
    // make about 2147480000 of them. The nearest float is slightly below 2147.48, which gives the
    // 2147479980 above.
    h.setup.test_input.duration = 2147.48f;
    EXPECT_EQ(findHeaderProblem(h), "") << "the windows alone fit";
    h.ini.misc[HARLO_MISC_PREFILTER_TIME] = 0.3f;
    // 2147479980 + 5000 = 2147484980 is 1333 past the limit of 2147483647. The duration alone
    // still fits, so the prefilter time is the field named.
    EXPECT_EQ(findHeaderProblem(h), "misc prefilter_time");
    // Clearing the flag takes the prefilter windows out of the sum, and the same two times are
    // accepted again.
    h.ini.offset_flag = 0;
    EXPECT_EQ(findHeaderProblem(h), "") << "a steady-state test adds no prefilter windows";
}

TEST(FileHeader, SettingsUpToTheirBoundStayUsable)
{
    // Counts that fit 32 bits and every sign of a limit are settings a lab
    // may give; only the values past 1e10 are refused.
    FileHeader h = header(HARLO_TEST_HARMONICS);
    // Just under the 2147483647 of a signed 32-bit count; the table has 1.0e12 refused for the
    // same parameter.
    h.ini.misc[HARLO_MISC_SAVES_PERIODIC] = 2.0e9f;
    h.ini.waveshape_table[0] = -1.0f;
    // A float holds 1e10 exactly, so this value lies on the bound itself and shows that the bound
    // is included. The line after it does the same for the negative side.
    h.ini.steady_limits[2] = 1.0e10f;
    h.setup.comp_l = -1.0e10f;
    EXPECT_EQ(findHeaderProblem(h), "");
    // The other edge values stay in place, so the refusal can only come from this step past the
    // bound.
    h.ini.steady_limits[2] = 1.1e10f;
    EXPECT_EQ(findHeaderProblem(h), "steady_limits");
}

// Each card's step between codes, and none in a file of before it was kept.
TEST(FileHeader, PointsACodeOfEveryCardAreTaken)
{
    // Together with the table's rows for -16, 8 and 4000 this fixes a list of values and not a
    // range: 8 lies between 1 and 16 and is still refused.
    for (const int16_t points : {0, 1, 16}) {
        FileHeader h = header(HARLO_TEST_HARMONICS);
        h.ini.points_per_code = points;
        EXPECT_EQ(findHeaderProblem(h), "") << points;
    }
}

// The same check guards both directions: a reader does not accept such a header from disk, and
// `DataFileWriter` does not start a file with it.
TEST(FileHeader, FlickerFileWithANaNLimitIsRefused)
{
    TempFolder folder;
    const auto path = folder.path() / "nan-limit.harlo_data";
    FileHeader crafted = header(HARLO_TEST_FLICKER);
    crafted.ini.voltage_limits[1] = kNaN;
    {
        // `writeHeader` stores the header unchecked, which is how the bad file comes about;
        // `DataFileWriter` would refuse it. The file is closed before the reader opens it, so that
        // nothing is left in a buffer.
        BinaryFile file = BinaryFile::createForWriting(path);
        ASSERT_TRUE(writeHeader(file, crafted));
        ASSERT_TRUE(file.close());
    }
    DataFileReader data;
    EXPECT_EQ(data.open(path), FileStatus::Invalid);
    DataFileWriter writer;
    EXPECT_EQ(writer.create(folder.path() / "written.harlo_data", crafted), FileStatus::Invalid);
}

TEST(FileHeader, FileWithAnOutOfRangeHeaderIsRefused)
{
    TempFolder folder;
    const auto path = folder.path() / "crafted.harlo_data";
    FileHeader crafted = header(HARLO_TEST_HARMONICS);
    // Far past the 17 channels that the table already has refused. The one file goes to both
    // readers, since each checks the header when it opens a file.
    crafted.ini.channels = 300;
    {
        BinaryFile file = BinaryFile::createForWriting(path);
        ASSERT_TRUE(writeHeader(file, crafted));
        ASSERT_TRUE(file.close());
    }
    DataFileReader data;
    EXPECT_EQ(data.open(path), FileStatus::Invalid);
    RawSampleFileReader raw;
    EXPECT_EQ(raw.open(path), FileStatus::Invalid);
}

TEST(SetupRecord, StartsBlankWithTheNormalVariant)
{
    const setup_struct setup = initialSetup();
    EXPECT_EQ(setup.sys_variant, HARLO_SYS_VARIANT_NORMAL);
    // Text fields are filled with blanks to their full width and have no terminating zero, so the
    // length has to be given when a string is made from them.
    EXPECT_EQ(std::string(setup.test_input.EUT, 80), std::string(80, ' '));
    EXPECT_EQ(std::string(setup.default_input.comment, 160), std::string(160, ' '));
    EXPECT_EQ(std::string(setup.cal.Update_time, 11), std::string(11, ' '));
    EXPECT_EQ(setup.test_cat, 0);
    EXPECT_EQ(setup.filter_time, 0.0f);
    EXPECT_EQ(setup.cal.BaseFreq, 0);
}

TEST(SetupRecord, TextsTravelThroughTheFileInWindows1252)
{
    TempFolder folder;
    const auto path = folder.path() / "texts.harlo_data";
    FileHeader written = header(HARLO_TEST_HARMONICS);
    putFixedField(written.setup.test_input.EUT, "Prüfling 3 – 230 V €");
    // Ten characters more than the field holds; the text is cut to 30, as the last check of this
    // test shows.
    putFixedField(written.setup.cal.Cal_by, std::string(40, 'x'));
    DataFileWriter writer;
    ASSERT_EQ(writer.create(path, written), FileStatus::Ok);
    // Closed first, so that the bytes read next are the complete file.
    ASSERT_EQ(writer.close(), FileStatus::Ok);

    const std::string bytes = testing::fileBytes(path);
    // The text begins 42 bytes into the file and takes up 80 bytes, whatever its own length.
    const std::string eut = bytes.substr(10 + 32, 80);
    EXPECT_EQ(eut.substr(0, 2), "Pr");
    EXPECT_EQ(static_cast<unsigned char>(eut[2]), 0xFC);  // ü
    // Position 19 proves one byte per character: in UTF-8 the ü takes two bytes and the dash
    // three, which would put the € at 22.
    EXPECT_EQ(static_cast<unsigned char>(eut[19]), 0x80); // €
    // The text has 20 characters, so the remaining 60 bytes of the field are blanks.
    EXPECT_EQ(eut.back(), ' ');

    DataFileReader reader;
    ASSERT_EQ(reader.open(path), FileStatus::Ok);
    // Reading turns the bytes back into UTF-8 and drops the blanks at the end, so the text comes
    // back as it was given.
    EXPECT_EQ(getFixedField(reader.header().setup.test_input.EUT), "Prüfling 3 – 230 V €");
    EXPECT_EQ(getFixedField(reader.header().setup.cal.Cal_by), std::string(30, 'x'));
}

} // namespace
} // namespace harlo
