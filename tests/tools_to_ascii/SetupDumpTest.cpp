// The setup dump, byte for byte, against lines written out by hand.

#include "SetupDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace harlo {
namespace {

// The field is blanked first and the text is laid over its front, so a short text is followed by
// blanks and not by a terminating null. A text longer than the field is cut at N characters, and
// an empty one leaves the field all blanks.
template <std::size_t N>
void put(char (&field)[N], const char* text)
{
    std::fill(std::begin(field), std::end(field), ' ');
    std::memcpy(field, text, std::min(N, std::strlen(text)));
}

// make_unique value-initialises the records, and the many expected lines that end in "= 0" rest on
// that: a setting not assigned here has to reach the dump as zero.
std::unique_ptr<ConverterRecords> recordsOfATest()
{
    auto r = std::make_unique<ConverterRecords>();
    r->version = {1, 21, 30, 1, 0};
    setup_struct& s = r->setup;
    s.test_cat = 1;
    s.test_class = 3;
    s.rated_value = 75.5f;
    s.C_Fixed = 1;
    s.CD_Fixed = 1;
    s.voltage = 1;
    s.other_voltage = 230.0f;
    s.save_code = 3;
    s.filter_time = 1.5f;
    // Three different values in neighbouring elements, so that the steady state, transitory and
    // waveshape lines cannot change places unnoticed.
    s.limits[1] = 1;
    s.limits[2] = 5;
    s.limits[3] = 9;
    // Left out of the dump, though the setup text file writes them.
    s.JPNLT2535W = 1;
    s.air_cond = 1;
    // The dump prints the padding as well: 4 characters here and 76 blanks make the 80 of the
    // expected line.
    put(s.default_input.EUT, "ABCD");
    put(s.default_input.testby, "");
    put(s.default_input.comment, "");
    put(s.default_input.customer, "");
    s.default_input.margin = 100;
    s.default_input.duration = 2.5f;
    const float value1[] = {100.0f, 200.0f, 300.0f};
    const float value2[] = {0.9f, 0.95f, 1.0f};
    std::copy(std::begin(value1), std::end(value1), r->ini.fixed_value1);
    std::copy(std::begin(value2), std::end(value2), r->ini.fixed_value2);

    cal_record& c = s.cal;
    c.calibration_num = 7;
    c.Pc_card = 1234567;
    put(c.Date, "03/14/26");
    put(c.Time, "09:15:02 AM");
    std::fill(std::begin(c.Chan_scale), std::end(c.Chan_scale), 1.0f);
    std::fill(std::begin(c.Chan_offset), std::end(c.Chan_offset), -3.0f);
    // 10 / 65536 is 0.000152587890625, which the dump shows with seven significant digits as
    // 0.0001525879.
    std::fill(std::begin(c.Chan_coef), std::end(c.Chan_coef), 10.0f / 65536.0f);
    std::fill(std::begin(c.Max_range), std::end(c.Max_range), 30000.0f);
    c.BaseFreq = 16000000;
    c.System_code = 2;
    std::fill(std::begin(c.Imp_pair), std::end(c.Imp_pair), imp_pair{400.0f, 796.0f});
    put(c.Varrow_serial, "V123");
    put(c.Source_serial, "");
    put(c.Cal_by, "Smith");
    put(c.Update_by, "None");
    put(c.Update_date, "03/15/26");
    // Ten characters where Time above has eleven, so the expected line ends in one blank.
    put(c.Update_time, "1:05:09 PM");
    return r;
}

// Builds the padding and the rows of equal values; zero or fewer times gives an empty string.
std::string repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The whole dump is compared as one string, so the order of the lines, the blanks at their ends
// and the line ending after the last one all count. The labels are part of the format too, odd
// spelling and double blanks included.
TEST(SetupDump, SixtyTwoLinesByteForByte)
{
    const std::string b(1, ' ');
    const std::string expected[] = {
        "HARLO major version = 1",
        "HARLO minor version = 21",
        "Test catagory = 1",
        "Harmonics class = 3",
        "I-Ref. Fund. Curr. value = 75.5",
        "Rated I-Ref. is selected = 1",
        "Compare I-ref to measurement = 0",
        "Test Class Rsce Selection = 1",
        "Interharmonics = 0",
        "Cycle per buff = 0",
        "Other cycle = 0",
        "Freq = 0",
        "Voltage = 1",
        "Other voltage = 230",
        "Limit Type = 0",
        "Load type = 0",
        "Wait Time = 0",
        "Interface method = 0",
        "FrontCntrl = 0",
        "Save code = 3",
        "Limit table = 0",
        "Fix option = 0",
        "Fixed dura = 0",
        "Filter time = 1.5",
        "Current chan = 0",
        "Ph correct = 0",
        "Voltage limit = 0",
        "Steady state limit = 1",
        "Transitory limit = 5",
        "Waveshape limit = 9",
        "Test Params = 0",
        "Default EUT = ABCD" + repeat(b, 76),
        "Default testby = " + repeat(b, 80),
        "Default comment = " + repeat(b, 160),
        "Default customer = " + repeat(b, 80),
        "Default margin = 100",
        "Default duration = 2.5",
        "fixed value1(0)  = 100",
        "fixed value1(1)  = 200",
        "fixed value1(2)  = 300",
        "fixed value2(0)  = 0.9",
        "fixed value2(1)  = 0.95",
        "fixed value2(2)  = 1",
        "Calibration information -- for review only in HARLOZARNH",
        "Calibration number = 7",
        "PC card Serial Number = 1234567",
        "Calibration date = 03/14/26",
        "Calibration time = 09:15:02 AM",
        "chan scales = " + repeat(" 1", 16),
        "chan offsets = " + repeat(" -3", 16),
        "chan coefs = " + repeat(" 0.0001525879", 16),
        "max ranges = " + repeat(" 30000", 3),
        "base frequency = 16000000",
        "system code = 2",
        "impedance pairs = " + repeat(" 400 796", 8),
        "external CT = 0",
        "VARROW serial number = V123" + repeat(b, 16),
        "Source serial number = " + repeat(b, 20),
        "calibrated by = Smith" + repeat(b, 25),
        "updated by = None" + repeat(b, 26),
        "updated date = 03/15/26",
        "updated time = 1:05:09 PM ",
    };
    // Counts the list above, not the dump: a line lost from the list stops the test here, before a
    // long and confusing mismatch.
    ASSERT_EQ(std::size(expected), 62u);
    std::string file;
    for (const std::string& line : expected)
        file += line + "\r\n";
    const auto records = recordsOfATest();
    EXPECT_EQ(SetupDump::text(*records), file);
}

// The dump shows what the header holds, whatever the kind of test.
TEST(SetupDump, AFlickerTestGivesTheSameLines)
{
    // Two separate sets of records with equal content, so that test_cat is the one difference
    // between the dumps.
    auto harmonics = recordsOfATest();
    auto flicker = recordsOfATest();
    flicker->setup.test_cat = 2;
    std::string expected = SetupDump::text(*harmonics);
    // The text replaced is 17 characters long. If the line were missing, find would give npos and
    // replace would throw, so the test cannot pass by accident.
    expected.replace(expected.find("Test catagory = 1"), 17, "Test catagory = 2");
    EXPECT_EQ(SetupDump::text(*flicker), expected);
}

} // namespace
} // namespace harlo
