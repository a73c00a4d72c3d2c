/*
 * Checks the ranges of the numbers in simcard.ini by parsing short texts and comparing either the
 * field read or the full wording of the refusal. Keys with a single number are rows of a table
 * that drives one parameterised test: the row supplies the values, the expected reasons and a
 * function that picks the field from the parsed configuration. Separate tests cover the maximum
 * rate of a DAQmx card, whose rule depends on the family, and the lists, whose refusals name the
 * item at fault. The tests share only constant tables and helpers without state, so their order
 * does not matter.
 */
#include "SimCardConfig.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace harlo {
namespace {

// simcard.ini of a card of `family` with `line` as its line 4, in its
// `section`.
std::string iniWith(const std::string& section, const std::string& line, const std::string& family = "DAQmx")
{
    return "[card]\nfamily = " + family + "\n[" + section + "]\n" + line + "\n";
}

// Why simcard.ini is refused; nothing when it is taken.
std::optional<std::string> refusalOfFile(const std::string& text)
{
    // Only SimCardConfigError counts as a refusal; any other exception passes through and fails
    // the calling test.
    try {
        // The parsed configuration is dropped here, so a test that wants the value parses the text
        // again.
        SimCardConfig::parse(text);
    } catch (const SimCardConfigError& error) {
        // The message is copied because the exception, and the characters what() points to, end
        // with the handler.
        return std::string(error.what());
    }
    // An empty optional means taken, which stays distinct from a refusal with an empty message.
    return std::nullopt;
}

std::optional<std::string> refusalOf(const std::string& section, const std::string& line,
                                     const std::string& family = "DAQmx")
{
    return refusalOfFile(iniWith(section, line, family));
}

// A key that holds one number: its range as a refusal states it, values it
// takes (both ends among them) with what they read as, values just outside
// each end, where the value lands in the card, and the card's family.
struct NumberKey {
    const char* section;
    const char* key;
    // Worded exactly as in the message, unit included, such as "0 to 1000 V", because it is pasted
    // into the expected text.
    const char* range;
    // Chooses the reason expected for texts like nan: "not a whole number" for a whole key, "not a
    // number" otherwise.
    bool whole;
    // The expected values are doubles for whole keys too; a double holds every 32-bit integer
    // exactly, so nothing is lost at 2147483647.
    std::vector<std::pair<const char*, double>> taken;
    std::vector<std::pair<const char*, const char*>> refused; // value, why
    // Returns a double whatever the type of the field, so that one test serves all rows. A row
    // reading an optional field uses value(), which throws if the key left it empty.
    std::function<double(const SimCardConfig&)> read;
    // Comes last with a default so that a row may leave it out; max_rate is the row that sets it,
    // since a DAQmx card follows another rule there.
    const char* family = "DAQmx";
};

// GoogleTest finds this overload through the namespace of NumberKey and prints, for example,
// signal.voltage for a failed row instead of the bytes of the struct.
void PrintTo(const NumberKey& key, std::ostream* out) { *out << key.section << "." << key.key; }

class NumberKeyRange : public ::testing::TestWithParam<NumberKey> {
protected:
    // An empty value gives "key = " with nothing behind it, which is how the test tries a key
    // without a number.
    std::string line(const char* value) const { return std::string(GetParam().key) + " = " + value; }
    std::string refusal(const char* value, const char* why) const
    {
        return std::string("simcard.ini line 4: ") + GetParam().section + "." + GetParam().key + " = \"" + value +
               "\" is " + why + "; the range is " + GetParam().range;
    }
};

TEST_P(NumberKeyRange, TakesItsRangeAndRefusesBeyondNamingFileLineKeyValueAndRange)
{
    const NumberKey& key = GetParam();
    for (const auto& [value, reads] : key.taken) {
        // Names the line in any failure below, as the assertions themselves do not print it.
        SCOPED_TRACE(line(value));
        const std::optional<std::string> refused = refusalOf(key.section, line(value), key.family);
        // Asked before the value is read, so that a wrong refusal shows its message instead of an
        // exception from parse. It ends the test for this key, and the refused values are then not
        // tried.
        ASSERT_EQ(refused, std::nullopt);
        // An exact comparison: the text must convert to the same double as the literal in the row,
        // also for 0.0833333.
        EXPECT_EQ(key.read(SimCardConfig::parse(iniWith(key.section, line(value), key.family))), reads);
    }
    // A copy, because the row is constant and the values common to all keys are added to it.
    std::vector<std::pair<const char*, const char*>> refused = key.refused;
    const char* notANumber = key.whole ? "not a whole number" : "not a number";
    // 1e308 is still a finite double, so it has to be called too high even for a whole key, not
    // "not a whole number". The texts nan, inf and -inf have no place in a range and are refused
    // as no number, like an empty value.
    refused.insert(refused.end(), {{"1e308", "too high"}, {"nan", notANumber}, {"inf", notANumber},
                                   {"-inf", notANumber}, {"", notANumber}});
    // A value that is wrongly taken fails here too, because an empty optional never equals a
    // message.
    for (const auto& [value, why] : refused)
        EXPECT_EQ(refusalOf(key.section, line(value), key.family), refusal(value, why)) << line(value);
}

// Names for the flag in the rows below, where a bare true or false would tell the reader nothing.
constexpr bool Whole = true;
constexpr bool Real = false;

// Rows whose range starts "above 0" refuse 0 itself, while those starting at 0 take it. A fraction
// inside the range of a whole key, such as 36.5 for the device type, is refused and not rounded.
// The value -5 is tried in every row: it is taken where the range reaches below zero and too low
// elsewhere, so a sign that gets lost is noticed.
const NumberKey numberKeys[] = {
    {"card", "device_type", "0 to 32767", Whole,
     {{"0", 0}, {"36", 36}, {"32767", 32767}},
     {{"-1", "too low"}, {"-5", "too low"}, {"32768", "too high"}, {"36.5", "not a whole number"}},
     [](const SimCardConfig& c) { return c.deviceType; }},
    // The range of the families that ignore the rate; a DAQmx card has two
    // rates only (below).
    {"card", "max_rate", "1000 to 10000000 samples a second", Whole,
     {{"1000", 1000}, {"250000", 250000}, {"10000000", 10000000}},
     {{"999", "too low"}, {"-5", "too low"}, {"10000001", "too high"}, {"1.5", "not a whole number"},
      {"250000.5", "not a whole number"}},
     [](const SimCardConfig& c) { return c.maxRate; }, "DATAQ"},
    {"card", "serial", "0 to 2147483647", Whole,
     {{"0", 0}, {"2147483647", 2147483647}},
     {{"-1", "too low"}, {"-5", "too low"}, {"2147483648", "too high"}, {"3054.5", "not a whole number"}},
     [](const SimCardConfig& c) { return c.serial; }},
    // A board beyond the 16 bits of its number is no board 1 by wrapping.
    {"card", "board", "0 to 63", Whole,
     {{"0", 0}, {"63", 63}},
     {{"-1", "too low"}, {"-5", "too low"}, {"64", "too high"}, {"65537", "too high"}, {"1.5", "not a whole number"}},
     [](const SimCardConfig& c) { return c.board; }},
    {"card", "base_clock", "1000000 to 100000000 Hz", Real,
     {{"1000000", 1e6}, {"14745600", 14745600}, {"100000000", 1e8}},
     {{"999999", "too low"}, {"-5", "too low"}, {"100000001", "too high"}},
     [](const SimCardConfig& c) { return c.baseClock; }},
    {"card", "clock_ppm", "-10000 to 10000 ppm", Real,
     {{"-10000", -10000}, {"-5", -5}, {"10000", 10000}},
     {{"-10001", "too low"}, {"10001", "too high"}},
     [](const SimCardConfig& c) { return c.clockPpm; }},
    {"signal", "frequency", "above 0 up to 1000 Hz", Real,
     {{"0.5", 0.5}, {"50.3", 50.3}, {"1000", 1000}},
     {{"0", "too low"}, {"-5", "too low"}, {"1000.5", "too high"}},
     [](const SimCardConfig& c) { return c.signal.frequency; }},
    {"signal", "voltage", "0 to 1000 V", Real,
     {{"0", 0}, {"1000", 1000}},
     {{"-0.5", "too low"}, {"-5", "too low"}, {"1000.5", "too high"}},
     [](const SimCardConfig& c) { return c.signal.voltage; }},
    {"signal", "current", "0 to 100 A", Real,
     {{"0", 0}, {"100", 100}},
     {{"-0.5", "too low"}, {"-5", "too low"}, {"100.5", "too high"}},
     [](const SimCardConfig& c) { return c.signal.current; }},
    {"signal", "current_angle", "-360 to 360 degrees", Real,
     {{"-360", -360}, {"-5", -5}, {"360", 360}},
     {{"-360.5", "too low"}, {"360.5", "too high"}},
     [](const SimCardConfig& c) { return c.signal.currentAngle; }},
    {"signal", "modulation_frequency", "above 0 up to 1000 Hz", Real,
     {{"0.0833333", 0.0833333}, {"1000", 1000}},
     {{"0", "too low"}, {"-5", "too low"}, {"1000.5", "too high"}},
     [](const SimCardConfig& c) { return c.signal.modulation.frequencyHz; }},
    {"signal", "modulation_percent", "0 to 100 %", Real,
     {{"0", 0}, {"100", 100}},
     {{"-0.5", "too low"}, {"-5", "too low"}, {"100.5", "too high"}},
     [](const SimCardConfig& c) { return c.signal.modulation.changePercent; }},
    {"signal", "current_modulation_frequency", "above 0 up to 1000 Hz", Real,
     {{"0.5", 0.5}, {"1000", 1000}},
     {{"0", "too low"}, {"-5", "too low"}, {"1000.5", "too high"}},
     [](const SimCardConfig& c) { return c.signal.currentModulation.frequencyHz; }},
    // 200 %: the load switched fully off and on.
    {"signal", "current_modulation_percent", "0 to 200 %", Real,
     {{"0", 0}, {"100", 100}, {"200", 200}},
     {{"-0.5", "too low"}, {"-5", "too low"}, {"200.001", "too high"}},
     [](const SimCardConfig& c) { return c.signal.currentModulation.changePercent; }},
    {"signal", "converter_noise", "0 to 1000 points", Real,
     {{"0", 0}, {"3.5", 3.5}, {"1000", 1000}},
     {{"-0.5", "too low"}, {"-5", "too low"}, {"1000.5", "too high"}},
     [](const SimCardConfig& c) { return c.signal.converterNoise; }},
    {"faults", "fail_status", "-2147483648 to 2147483647", Whole,
     {{"-2147483648", -2147483648.0}, {"-5", -5}, {"2147483647", 2147483647}},
     {{"-2147483649", "too low"}, {"2147483648", "too high"}, {"-5.5", "not a whole number"}},
     [](const SimCardConfig& c) { return c.failStatus; }},
    {"faults", "poll_status", "-2147483648 to 2147483647", Whole,
     {{"-2147483648", -2147483648.0}, {"-5", -5}, {"2147483647", 2147483647}},
     {{"-2147483649", "too low"}, {"2147483648", "too high"}, {"-10.5", "not a whole number"}},
     [](const SimCardConfig& c) { return c.pollStatus.value(); }},
    {"faults", "poll_after_ms", "0 to 2147483647 ms", Whole,
     {{"0", 0}, {"2147483647", 2147483647}},
     {{"-1", "too low"}, {"-5", "too low"}, {"2147483648", "too high"}, {"600.5", "not a whole number"}},
     [](const SimCardConfig& c) { return c.pollAfterMs; }},
    {"faults", "gone_after_ms", "0 to 2147483647 ms", Whole,
     {{"0", 0}, {"2147483647", 2147483647}},
     {{"-1", "too low"}, {"-5", "too low"}, {"2147483648", "too high"}, {"600.5", "not a whole number"}},
     [](const SimCardConfig& c) { return c.goneAfterMs.value(); }},
};

// The key alone becomes the test's name, so it must be unique among the rows: a second row for a
// key, or the same key in another section, would clash. Names may hold only letters, digits and
// underscores, which the keys satisfy.
INSTANTIATE_TEST_SUITE_P(EveryNumberKey, NumberKeyRange, ::testing::ValuesIn(numberKeys),
                         [](const ::testing::TestParamInfo<NumberKey>& info) { return std::string(info.param.key); });

// simcard.ini of a card of `family` with the maximum rate `rate`, the family
// named before the rate or after it, and the rate's line.
struct RateFile {
    // Serves only to tell in a failure which layout was parsed.
    const char* order;
    // A plain function pointer is enough because the lambdas below capture nothing.
    std::string (*text)(const std::string& family, const std::string& rate);
    // The line a refusal must name, 3 with the family first and 2 with the family last.
    int rateLine;
};

const RateFile rateFiles[] = {
    {"family first",
     [](const std::string& family, const std::string& rate) {
         return "[card]\nfamily = " + family + "\nmax_rate = " + rate + "\n";
     },
     3},
    {"family last",
     [](const std::string& family, const std::string& rate) {
         return "[card]\nmax_rate = " + rate + "\nfamily = " + family + "\n";
     },
     2},
};

// The programs know a DAQmx card by its maximum rate, 250000 (family 6) or
// 1250000 (family 7): the file takes these two and refuses any other at
// its line, wherever it names the family. The families that ignore the
// rate take any that a card can have.
TEST(SimCardConfigRanges, ADaqmxCardTakesTheRatesOfItsTwoFamiliesOnly)
{
    // Both layouts go through the same checks, so the verdict may not depend on which key comes
    // first.
    for (const RateFile& file : rateFiles) {
        SCOPED_TRACE(file.order);
        for (const auto& [value, reads] : {std::pair {"250000", 250000.0}, std::pair {"1250000", 1250000.0}})
            EXPECT_EQ(SimCardConfig::parse(file.text("DAQmx", value)).maxRate, reads) << value;
        // The neighbours 249999, 250001 and 1250001 show that the rates must match exactly, and
        // 500000, 1000 and 10000000 that the general range does not apply to this family.
        for (const char* value : {"500000", "1000", "10000000", "249999", "250001", "1250001", "250000.5", "-5",
                                  "1e308", "nan", "inf", "x", ""}) {
            // Texts that are no number, such as nan, x or an empty value, get this same message
            // instead of "not a whole number", and -5 is not called too low.
            const std::string told = "simcard.ini line " + std::to_string(file.rateLine) + ": card.max_rate = \"" +
                                     value + "\" is no rate of a DAQmx card; " +
                                     "it takes 250000 or 1250000 samples a second";
            EXPECT_EQ(refusalOfFile(file.text("DAQmx", value)), told) << value;
        }
        for (const char* family : {"DATAQ", "NI-DAQ", "Exacq"}) {
            // The same 500000 that a DAQmx card refuses is taken here, in either layout.
            EXPECT_EQ(SimCardConfig::parse(file.text(family, "500000")).maxRate, 500000.0) << family;
            // Outside DAQmx the refusal falls back to the general wording with the range, and
            // still names the line of the rate.
            EXPECT_EQ(refusalOfFile(file.text(family, "999")),
                      "simcard.ini line " + std::to_string(file.rateLine) +
                          ": card.max_rate = \"999\" is too low; the range is 1000 to 10000000 samples a second")
                << family;
        }
    }
}

// The keys that hold several numbers name the one out of range, and take
// each at both ends of its range.
TEST(SimCardConfigRanges, ListsNameTheNumberOutOfItsRange)
{
    // The expected text quotes the whole value first and then the number at fault. In "3:1.2:180
    // 5:1e308:0" the first item is valid, so the message must name order 5. For "3::1:0" the shape
    // itself is wrong, so no number is named and the message gives the expected form.
    const struct {
        const char* section;
        const char* line;
        const char* told;
    } cases[] = {
        {"signal", "current_harmonics = 3:1.2:180 5:1e308:0",
         "signal.current_harmonics = \"3:1.2:180 5:1e308:0\" has the RMS of order 5 \"1e308\", too high; "
         "the range is 0 to 100 A"},
        {"signal", "current_harmonics = 3:-1:0",
         "signal.current_harmonics = \"3:-1:0\" has the RMS of order 3 \"-1\", too low; the range is 0 to 100 A"},
        {"signal", "current_harmonics = 3:100.5:0",
         "signal.current_harmonics = \"3:100.5:0\" has the RMS of order 3 \"100.5\", too high; "
         "the range is 0 to 100 A"},
        {"signal", "voltage_harmonics = 5:1000.5:0",
         "signal.voltage_harmonics = \"5:1000.5:0\" has the RMS of order 5 \"1000.5\", too high; "
         "the range is 0 to 1000 V"},
        {"signal", "voltage_harmonics = 5:nan:0",
         "signal.voltage_harmonics = \"5:nan:0\" has the RMS of order 5 \"nan\", not a number; "
         "the range is 0 to 1000 V"},
        {"signal", "current_harmonics = 101:1:0",
         "signal.current_harmonics = \"101:1:0\" has the order \"101\", too high; the range is 1 to 100"},
        {"signal", "current_harmonics = 0:1:0",
         "signal.current_harmonics = \"0:1:0\" has the order \"0\", too low; the range is 1 to 100"},
        {"signal", "current_harmonics = 2.5:1:0",
         "signal.current_harmonics = \"2.5:1:0\" has the order \"2.5\", not a whole number; the range is 1 to 100"},
        {"signal", "current_harmonics = 3:1:360.5",
         "signal.current_harmonics = \"3:1:360.5\" has the angle of order 3 \"360.5\", too high; "
         "the range is -360 to 360 degrees"},
        {"signal", "current_harmonics = 3::1:0",
         "signal.current_harmonics = \"3::1:0\" is not a list of order:RMS:degrees"},
        {"signal", "calibration_load = 30 1e308 3",
         "signal.calibration_load = \"30 1e308 3\" has the current \"1e308\", too high; the range is 0 to 100 A"},
        {"signal", "calibration_load = 30 -12 3",
         "signal.calibration_load = \"30 -12 3\" has the current \"-12\", too low; the range is 0 to 100 A"},
        {"faults", "alloc_fail = 65532 65536",
         "faults.alloc_fail = \"65532 65536\" has the size \"65536\", too high; the range is 0 to 65535 samples"},
        {"faults", "alloc_fail = -5",
         "faults.alloc_fail = \"-5\" has the size \"-5\", too low; the range is 0 to 65535 samples"},
        {"faults", "alloc_fail = 32760.5",
         "faults.alloc_fail = \"32760.5\" has the size \"32760.5\", not a whole number; "
         "the range is 0 to 65535 samples"},
    };
    // The file name and line are added here because they are the same for all cases. A list that
    // is wrongly taken returns nothing and so fails as well.
    for (const auto& c : cases)
        EXPECT_EQ(refusalOf(c.section, c.line), std::string("simcard.ini line 4: ") + c.told) << c.line;

    // One text holds the ends of several ranges: orders 1 and 100, voltages 0 and 1000, angles
    // -360 and 360, sizes 0 and 65535. A refusal would throw out of parse and fail the test.
    const SimCardConfig ends = SimCardConfig::parse("[card]\nfamily = DAQmx\n[signal]\n"
                                                    "voltage_harmonics = 1:1000:-360 100:0:360\n"
                                                    "current_harmonics = 1:100:0\n"
                                                    "calibration_load = 0 100 100\n"
                                                    "[faults]\nalloc_fail = 0 65535\n");
    // Guards the indexing below, which would run past the end of a shorter list.
    ASSERT_EQ(ends.signal.voltageHarmonics.size(), 2u);
    EXPECT_EQ(ends.signal.voltageHarmonics[0].order, 1);
    EXPECT_EQ(ends.signal.voltageHarmonics[0].rms, 1000.0);
    EXPECT_EQ(ends.signal.voltageHarmonics[0].phaseDegrees, -360.0);
    // An item with an RMS of 0 stays in the list with its order and angle; it is not dropped as
    // having no effect.
    EXPECT_EQ(ends.signal.voltageHarmonics[1].order, 100);
    EXPECT_EQ(ends.signal.voltageHarmonics[1].rms, 0.0);
    EXPECT_EQ(ends.signal.voltageHarmonics[1].phaseDegrees, 360.0);
    ASSERT_EQ(ends.signal.currentHarmonics.size(), 1u);
    EXPECT_EQ(ends.signal.currentHarmonics[0].rms, 100.0);
    // Covers both ends of the current, 0 and 100 A. The repeated 100 is kept, as each number
    // belongs to its own position.
    EXPECT_EQ(ends.signal.calibrationLoad, (std::array<double, 3> {0.0, 100.0, 100.0}));
    // The size 0 is a real entry of the list and does not stand for an empty one.
    EXPECT_EQ(ends.allocFailSizes, (std::vector<int32_t> {0, 65535}));
}

} // namespace
} // namespace harlo
