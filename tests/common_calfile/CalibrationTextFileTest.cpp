#include "CalibrationTextFile.h"

#include "CrLfLines.h"
#include "SystemFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace harlo {
namespace {

// A calibration with values of every kind, none of them simple.
CalibrationTextFile sample()
{
    CalibrationTextFile file;
    file.cardSerial = "BEE";
    file.date = "03/07/2024";
    file.time = "1:05:09 PM";
    CalibrationValues& v = file.values;
    for (int n = 0; n < 16; ++n) {
        v.chanScale[n] = 100.0f + 0.37f * n;
        v.chanOffset[n] = static_cast<int16_t>(n == 0 ? -3 : n == 15 ? 5 : 12);
        v.chanCoef[n] = 1.525879e-04f * (1.0f + n / 7.0f);
        v.impPair[n] = n % 2 ? 796.0f : 400.5f;
    }
    v.maxRange = {32000.0f, 16383.5f, 8191.0f};
    v.baseFreq = 16000123;
    v.systemCode = 2;
    v.externalCT = 1;
    v.varrowSerial = "PACU-0042";
    v.sourceSerial = "Source 5001iX";
    v.calBy = "John Smith";
    return file;
}

TEST(CalibrationTextFile, WritesTenLinesInTheFixedLayout)
{
    const std::vector<std::string> lines = testing::crLfLines(sample().format());
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "\"BEE\",\"03/07/2024\",\"1:05:09 PM\"");
    EXPECT_EQ(lines[2].substr(0, 10), "-3 , 12 , ");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 9), ", 12 , 5 ") << "the last offset keeps its blank";
    EXPECT_EQ(lines[4], " 32000 , 16383.5 , 8191 , 16000123 ");
    EXPECT_EQ(lines[5].substr(0, 12), " 2 , 400.5 ,");
    EXPECT_EQ(lines[6], " 1 ");
    EXPECT_EQ(lines[7], "PACU-0042");
    EXPECT_EQ(lines[9], "John Smith");
    for (int line = 1; line <= 5; ++line) {
        const std::size_t items = std::count(lines[line].begin(), lines[line].end(), ',') + 1;
        EXPECT_EQ(items, (std::array<std::size_t, 5> {16, 16, 16, 4, 17})[line - 1]) << "line " << line + 1;
    }
}

TEST(CalibrationTextFile, TextsWithACommaAreCutAtTheirFirstBlank)
{
    CalibrationTextFile file = sample();
    file.values.calBy = "Smith, John";
    file.values.sourceSerial = "a,b,c";
    const std::vector<std::string> lines = testing::crLfLines(file.format());
    EXPECT_EQ(lines[9], " Smith.");
    EXPECT_EQ(lines[8], " a.b.c");
}

TEST(CalibrationTextFile, ATextBeginningWithAQuoteIsWrittenWithSingleQuotesAndReadsBackWhole)
{
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"\"Unit 7\" rack", "'Unit 7' rack"},
        {"\"", "'"},
        {"Rack \"7\"", "Rack \"7\""}, // a quote further in starts no item
        {"Metrology, shift B", " Metrology."},
    };
    for (const Case& c : cases) {
        CalibrationTextFile file = sample();
        file.values.varrowSerial = c.text;
        const std::string text = file.format();
        EXPECT_EQ(testing::crLfLines(text)[7], c.written) << c.text;
        const CalibrationTextFile read = CalibrationTextFile::parse(text);
        EXPECT_EQ(read.values.sourceSerial, file.values.sourceSerial) << c.text << ": the next text is not swallowed";
        EXPECT_EQ(read.values.calBy, file.values.calBy) << c.text;
    }
}

TEST(CalibrationTextFile, ReadsBackWhatItWrites)
{
    const CalibrationTextFile written = sample();
    const CalibrationTextFile read = CalibrationTextFile::parse(written.format());
    EXPECT_EQ(read.cardSerial, "BEE");
    EXPECT_TRUE(read.serialQuoted);
    EXPECT_EQ(read.date, written.date);
    EXPECT_EQ(read.time, written.time);
    EXPECT_EQ(read.values, written.values) << "every single must come back bit for bit";
}

TEST(CalibrationTextFile, ReadsHandWrittenFormsAndTheOldUnquotedSerial)
{
    std::ostringstream text;
    text << "4660,\"12/31/1999\",\"11:59:59 PM\"\n";
    for (int n = 0; n < 16; ++n)
        text << (n ? "," : "") << "1.5E+01";
    text << "\n";
    for (int n = 0; n < 16; ++n)
        text << (n ? ", " : "") << "-7.4"; // rounds to -7
    text << "\n";
    for (int n = 0; n < 16; ++n)
        text << (n ? " ," : "") << " .25";
    text << "\n 1,2,3, 16777217\n 0";
    for (int n = 0; n < 16; ++n)
        text << ", " << n;
    text << "\n 3\nunit\nsource\nbob\n";

    const CalibrationTextFile read = CalibrationTextFile::parse(text.str());
    EXPECT_FALSE(read.serialQuoted);
    EXPECT_EQ(read.cardSerial, "4660");
    EXPECT_EQ(read.values.chanScale[15], 15.0f);
    EXPECT_EQ(read.values.chanOffset[0], -7);
    EXPECT_EQ(read.values.chanCoef[3], 0.25f);
    EXPECT_EQ(read.values.baseFreq, 16777216) << "the base clock passes through single precision";
    EXPECT_EQ(read.values.impPair[15], 15.0f);
    EXPECT_EQ(read.values.externalCT, 3);
    EXPECT_EQ(read.values.calBy, "bob");
}

TEST(CalibrationTextFile, RefusesMissingOrMalformedItems)
{
    const std::string good = sample().format();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "empty file"},
        {good.substr(0, good.size() / 2), "cut in the middle"},
        {std::string(good).replace(good.find("-3 "), 3, "x3 "), "a word for a number"},
        {std::string(good).replace(good.find("-3 "), 3, "40000 "), "an offset beyond 16 bits"},
        {std::string(good).replace(good.find("-3 "), 3, "\"3\""), "a quoted number"},
        {"12x,\"03/07/2024\",\"1:05:09 PM\"\r\n", "an old serial that is not a number"},
    };
    for (const auto& [content, what] : cases)
        EXPECT_THROW(CalibrationTextFile::parse(content), CalibrationFileError) << what;
}

TEST(CalibrationTextFile, DateAndTimeTexts)
{
    struct Case {
        int hour, minute, second;
        const char* text;
    };
    const Case cases[] = {
        {0, 5, 9, "12:05:09 AM"},  {0, 0, 0, "12:00:00 AM"},  {1, 0, 0, "01:00:00 AM"},
        {9, 15, 2, "09:15:02 AM"}, {12, 0, 0, "12:00:00 PM"}, {12, 30, 0, "12:30:00 PM"},
        {13, 5, 9, "1:05:09 PM"},  {13, 0, 0, "1:00:00 PM"},  {23, 59, 59, "11:59:59 PM"},
        {23, 10, 5, "11:10:05 PM"},
    };
    for (const Case& c : cases) {
        std::tm local {};
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        EXPECT_EQ(calibrationTimeText(local), c.text);
    }
    std::tm march {};
    march.tm_year = 124;
    march.tm_mon = 2;
    march.tm_mday = 7;
    EXPECT_EQ(calibrationDateText(march), "03/07/2024");
}

TEST(CalibrationTextFile, WritesAndReadsAFile)
{
    testing::TempFolder folder;
    const auto path = folder.path() / "HARLO calibration.dat";
    CalibrationTextFile file = sample();
    file.values.calBy = "Zoë Müller"; // kept in Windows-1252 on disk
    writeCalibrationTextFile(path, file);
    const CalibrationTextFile read = CalibrationTextFile::parse(*readSystemFile(path));
    EXPECT_EQ(read.values, file.values);
    EXPECT_THROW(writeCalibrationTextFile(folder.path() / "no/such/folder/x.dat", file), CalibrationFileError);
}

} // namespace
} // namespace harlo
