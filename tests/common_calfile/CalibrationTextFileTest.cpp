/*
 * Tests the calibration text file from both sides: what format() writes and what parse() accepts,
 * refuses or reads back. Most cases start from sample(), change one value or patch the formatted
 * text, and hand the result to parse(). The helpers between the tests build texts that format()
 * would not produce itself, such as a gain that no single holds or six lines joined into one.
 * Refusals arrive as CalibrationFileError, whose wording is compared whole. The last tests cover
 * the date and time texts and the way through a file on disk.
 */
#include "CalibrationTextFile.h"

#include "CrLfLines.h"
#include "SystemFile.h"
#include "TempFolder.h"

#include <cmath>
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
    // The steps 0.37 and n / 7 give singles without a short decimal form, so the round trip holds
    // only if enough digits are written. The first and last offsets differ from the 12s between
    // them, which lets a test recognise both ends of the line.
    for (int n = 0; n < 16; ++n) {
        v.chanScale[n] = 100.0f + 0.37f * n;
        v.chanOffset[n] = static_cast<int16_t>(n == 0 ? -3 : n == 15 ? 5 : 12);
        v.chanCoef[n] = 1.525879e-04f * (1.0f + n / 7.0f);
        v.impPair[n] = n % 2 ? 796.0f : 400.5f;
    }
    v.maxRange = {32000.0f, 16383.5f, 8191.0f};
    // Below 2^24 = 16777216, so this clock survives the passage through single precision. A larger
    // odd value would come back changed and break the round-trip comparisons.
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
    // A number is written as a minus sign or a blank, its digits and another blank, with a bare
    // comma between items. Hence -3 and 12 give "-3 , 12 , ".
    EXPECT_EQ(lines[2].substr(0, 10), "-3 , 12 , ");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 9), ", 12 , 5 ") << "the last offset keeps its blank";
    EXPECT_EQ(lines[4], " 32000 , 16383.5 , 8191 , 16000123 ");
    EXPECT_EQ(lines[5].substr(0, 12), " 2 , 400.5 ,");
    EXPECT_EQ(lines[6], " 1 ");
    EXPECT_EQ(lines[7], "PACU-0042");
    EXPECT_EQ(lines[9], "John Smith");
    for (int line = 1; line <= 5; ++line) {
        const std::size_t items = std::count(lines[line].begin(), lines[line].end(), ',') + 1;
        // The array is indexed by line - 1: three lines of 16 channel values, then the three
        // ranges with the base clock, then the system code with 16 impPair values, which makes 17.
        EXPECT_EQ(items, (std::array<std::size_t, 5> {16, 16, 16, 4, 17})[line - 1]) << "line " << line + 1;
    }
}

TEST(CalibrationTextFile, TextsWithACommaAreCutAtTheirFirstBlank)
{
    // A comma inside a text would split it into two items on reading. It becomes a full stop, the
    // text ends before its first blank, and a blank is put in front: "Smith, John" gives "
    // Smith.". "a,b,c" has no blank and so loses nothing.
    CalibrationTextFile file = sample();
    file.values.calBy = "Smith, John";
    file.values.sourceSerial = "a,b,c";
    const std::vector<std::string> lines = testing::crLfLines(file.format());
    EXPECT_EQ(lines[9], " Smith.");
    EXPECT_EQ(lines[8], " a.b.c");
}

TEST(CalibrationTextFile, ATextBeginningWithAQuoteIsWrittenWithSingleQuotesAndReadsBackWhole)
{
    // A double quote at the start would open a quoted item, which runs on over commas and line
    // ends into the next text. In that case every double quote of the text is written as a single
    // one. The last case shows the comma rule still applying to a text without a leading quote.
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
    // Bare LF line ends, exponents, a missing leading zero and uneven blanks are all accepted. The
    // serial without quotes keeps its digits as text, and serialQuoted tells the two forms apart.
    text << "4660,\"12/31/1999\",\"11:59:59 PM\"\n";
    for (int n = 0; n < 16; ++n)
        text << (n ? "," : "") << "1.5E+01";
    text << "\n";
    for (int n = 0; n < 16; ++n)
        text << (n ? ", " : "") << "-7.4"; // rounds to -7
    text << "\n";
    for (int n = 0; n < 16; ++n)
        text << (n ? " ," : "") << " .25";
    // 16777217 is 2^24 + 1, the first whole number a single cannot hold, so it reads back as
    // 16777216. The 0 after the line end is the system code; the loop below appends the 16 impPair
    // values to the same line.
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

// The first n lines of a file, each with its line end.
std::string firstLines(const std::string& text, int n)
{
    // Each step moves past one CR LF, hence the 2. The text must hold at least n line ends: a
    // failed find returns npos, and adding 2 to that wraps round to 1.
    std::size_t end = 0;
    for (int line = 0; line < n; ++line)
        end = text.find("\r\n", end) + 2;
    return text.substr(0, end);
}

std::string withGain(int channel, float gain)
{
    CalibrationTextFile file = sample();
    file.values.chanCoef[channel] = gain;
    return file.format();
}

// The sample with the gain of a channel written as the text given, as a hand
// may write a number that no single holds.
std::string withGainText(int channel, const std::string& gain)
{
    // The gain is put in as text because a float argument would already have turned 1e-300 into 0
    // before format() saw it.
    const std::vector<std::string> lines = testing::crLfLines(sample().format());
    std::string text;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        std::string shown = lines[line];
        // Index 3 is the fourth line, which holds the 16 gains.
        if (line == 3) {
            std::size_t start = 0;
            for (int item = 0; item < channel; ++item)
                start = shown.find(',', start) + 1;
            // For channel 15 there is no further comma: find returns npos, and replace limits the
            // huge count to the end of the line. The other items and their commas stay as they
            // were.
            shown.replace(start, shown.find(',', start) - start, " " + gain + " ");
        }
        text += shown + "\r\n";
    }
    return text;
}

// The text with its first six lines, up to the last line of numbers, written as one.
std::string firstSixLinesAsOne(const std::string& text)
{
    const std::vector<std::string> lines = testing::crLfLines(text);
    std::string joined = lines.at(0);
    for (std::size_t line = 1; line < lines.size(); ++line)
        joined += (line < 6 ? "," : "\r\n") + lines[line];
    return joined + "\r\n";
}

struct RefusedCase {
    const char* what;
    // A string with its own length rather than a C string, because the binary cases hold NUL bytes
    // in their content.
    std::string content;
    std::string message;
};

// Every refusal says on which line and in which field the reader stopped,
// and why, so that whoever reads it can mend the file.
TEST(CalibrationTextFile, RefusesAFaultyFileNamingTheLineTheFieldAndTheReason)
{
    const std::string good = sample().format();
    const std::string allOnOneLine = firstSixLinesAsOne(withGain(3, 0.0f));
    const RefusedCase cases[] = {
        {"an empty file", "", "the file is empty"},
        {"a file cut after its fourth line", firstLines(good, 4),
         "the file ends after line 4, before field 52, maximum current limit 1"},
        {"a file cut inside its last text", good.substr(0, good.find("Source 5001iX")),
         "the file ends after line 8, before field 75, the power source"},
        {"a word for a number", std::string(good).replace(good.find("-3 "), 3, "x3 "),
         "on line 3, field 20, the DC offset of channel 0 (phase 1 voltage), is not a number: \"x3\""},
        {"an offset beyond 16 bits", std::string(good).replace(good.find("-3 "), 3, "40000 "),
         "on line 3, field 20, the DC offset of channel 0 (phase 1 voltage), is out of range: 40000"},
        {"a quoted number", std::string(good).replace(good.find("-3 "), 3, "\"3\""),
         "on line 3, field 20, the DC offset of channel 0 (phase 1 voltage), is not a number: \"3\""},
        {"a gain that is not a number", std::string(good).replace(good.find("0.0001525879"), 12, "nan"),
         "on line 4, field 36, the gain of channel 0 (phase 1 voltage), is not a number: \"nan\""},
        {"an infinite gain", std::string(good).replace(good.find("0.0001525879"), 12, "inf"),
         "on line 4, field 36, the gain of channel 0 (phase 1 voltage), is not a number: \"inf\""},
        {"a voltage gain of 0", withGain(0, 0.0f),
         "on line 4, the gain of channel 0 (phase 1 voltage) is 0, though the calibration measures that channel: "
         "it would read 0 whatever the signal"},
        {"the external transformer's range at 0", withGain(3, 0.0f),
         "on line 4, the gain of channel 3 (phase 1 low range current) is 0, though the calibration measures that "
         "channel: it would read 0 whatever the signal"},
        {"a gain below 0", withGain(6, -1.5e-4f),
         "on line 4, the gain of channel 6 (phase 2 mid range current) is -0.00015, below 0"},
        {"a gain too small for a single on a channel the calibration measures", withGainText(0, "1e-300"),
         "on line 4, the gain of channel 0 (phase 1 voltage) is 1E-300, which the record's single precision holds as "
         "0, though the calibration measures that channel: it would read 0 whatever the signal"},
        {"a gain below 0 too small for a single", withGainText(2, "-1e-300"),
         "on line 4, the gain of channel 2 (phase 1 mid range current) is -1E-300, below 0"},
        {"a gain of 0 written on the first line", allOnOneLine,
         "on line 1, the gain of channel 3 (phase 1 low range current) is 0, though the calibration measures that "
         "channel: it would read 0 whatever the signal"},
        {"a binary file", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10),
         "on line 1, there is the control byte 0x7F, which no text file holds: this is not a calibration text file"},
        {"a NUL byte further in", std::string(good).replace(good.find("PACU"), 1, std::string(1, '\0')),
         "on line 8, there is the control byte 0x00, which no text file holds: this is not a calibration text file"},
        {"an old serial that is not a number", "12x,\"03/07/2024\",\"1:05:09 PM\"\r\n",
         "on line 1, the card serial is not a number: \"12x\""},
    };
    for (const RefusedCase& c : cases) {
        try {
            CalibrationTextFile::parse(c.content);
            // Without this line a file that parse() accepts would pass unnoticed, since the
            // comparison stands in the catch block.
            ADD_FAILURE() << c.what << ": taken";
        } catch (const CalibrationFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.what;
        }
    }
}

// The calibration program leaves the channels it does not calibrate at 0:
// the other phases of a single-phase system, the ranges beside an external
// transformer, the spare channels. Those gains are no fault.
TEST(CalibrationTextFile, TakesTheGainsOf0ThatTheCalibrationProgramLeavesOnChannelsItDoesNotCalibrate)
{
    struct Case {
        const char* what;
        int externalCT;
        // Each phase has four channels: voltage, then the high, mid and low current range. With
        // externalCT 2 only the mid range counts, so channels 0 and 2 keep their gains and 1 and 3
        // may be 0. systemCode stays at 2 in every case.
        std::vector<int> zeroChannels;
    } cases[] = {
        {"single phase, internal transformer", 0, {4, 5, 6, 7, 8, 9, 10, 11}},
        {"single phase, external on the mid range", 2, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"three phases, external on the high range", 3, {2, 3, 6, 7, 10, 11}},
        {"the spare channels", 0, {12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        CalibrationTextFile file = sample();
        file.values.externalCT = static_cast<int16_t>(c.externalCT);
        for (int channel : c.zeroChannels)
            file.values.chanCoef[channel] = 0.0f;
        EXPECT_EQ(CalibrationTextFile::parse(file.format()).values, file.values) << c.what;
    }
}

// No test reads the spare channels 12 to 15: their gains are taken as the
// file holds them, whatever they are. A gain above 0 that a single holds,
// however small, measures; one too small for a single is taken as 0 on a
// channel the calibration does not measure.
TEST(CalibrationTextFile, TakesAnyGainOfTheSpareChannelsAndTinyGainsASingleHolds)
{
    struct Case {
        const char* what;
        int channel;
        const char* gain;
        // The single expected after reading. 1e-40 lies below the smallest normal single, about
        // 1.2e-38, but is still held as a subnormal and so counts as above 0. Channel 1 may drop
        // to 0 because externalCT is 1 in the sample, which leaves only the low range measured.
        float held;
    } cases[] = {
        {"a spare channel's gain below 0", 14, "-2", -2.0f},
        {"a spare channel's gain far below 0", 12, "-3.5E+30", -3.5e30f},
        {"a spare channel's gain below 0 too small for a single", 13, "-1e-300", -0.0f},
        {"a spare channel's gain of 0", 15, "0", 0.0f},
        {"a measured gain a single holds only roughly", 0, "1e-40", 1e-40f},
        {"a gain too small for a single beside the external transformer", 1, "1e-300", 0.0f},
    };
    for (const Case& c : cases) {
        CalibrationValues expected = sample().values;
        expected.chanCoef[c.channel] = c.held;
        try {
            const CalibrationValues read = CalibrationTextFile::parse(withGainText(c.channel, c.gain)).values;
            EXPECT_EQ(read, expected) << c.what;
            // -0.0f equals 0.0f in a comparison, so the sign has to be checked separately.
            EXPECT_EQ(std::signbit(read.chanCoef[c.channel]), std::signbit(c.held)) << c.what;
        } catch (const CalibrationFileError& error) {
            ADD_FAILURE() << c.what << ": refused: " << error.what();
        }
    }
}

// A simulated card's own coding may be out of calibration in any way.
TEST(CalibrationTextFile, WithoutTheGainCheckAnyGainIsTaken)
{
    // The default check refuses a gain of 0 on channel 0, as the table of refusals shows.
    CalibrationTextFile file = sample();
    file.values.chanCoef[0] = 0.0f;
    file.values.chanCoef[1] = -1e-4f;
    EXPECT_EQ(CalibrationTextFile::parse(file.format(), CalibrationTextFile::GainCheck::None).values, file.values);
}

TEST(CalibrationTextFile, DateAndTimeTexts)
{
    struct Case {
        int hour, minute, second;
        const char* text;
    };
    // Morning hours are padded to two digits and afternoon hours are not: 9 gives "09:15:02 AM"
    // but 13 gives "1:05:09 PM". Hours 0 and 12 both show as 12.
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
    // std::tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024.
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
    // A folder that does not exist is not created; the failure comes as the same error type that
    // parse() throws.
    EXPECT_THROW(writeCalibrationTextFile(folder.path() / "no/such/folder/x.dat", file), CalibrationFileError);
}

} // namespace
} // namespace harlo
