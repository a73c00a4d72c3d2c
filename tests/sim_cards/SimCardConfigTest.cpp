/*
 * Parses INI texts with SimCardConfig::parse and compares what comes back, without a card or a
 * file on disk. A full text is checked field by field and nearly bare texts show the defaults;
 * broken texts must end in SimCardConfigError, and for numbers out of range the whole message is
 * compared. Every test parses its own text, so they share no state and need no order.
 */
#include "SimCardConfig.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

TEST(SimCardConfig, ReadsEveryKey)
{
    // The text also covers how lines are read: a line opening with ";" and the tail after "#" are
    // dropped, [Card] counts as [card], and Rectangular and rectangular name the same shape. Lists
    // come with commas, blanks or both.
    const SimCardConfig config = SimCardConfig::parse(R"(
; a simulated NI-DAQmx card
[Card]
family = DAQmx
max_rate = 1250000
serial = 48879
devices = Dev3, Dev1
base_clock = 20000000
clock_ppm = -12.5
sample_and_hold = 1
call_log = /tmp/card calls.log
[signal]
frequency = 60   # the mains of the lab
voltage = 120
current = 2.5
current_angle = 30
current_harmonics = 3:1.5:180, 5:0.5:10
modulation = Rectangular
modulation_frequency = 8.8
modulation_percent = 0.25
current_modulation = rectangular
current_modulation_frequency = 13.5
current_modulation_percent = 20
calibration_load = 30, 12 3.5
[faults]
fail_call = DAQmxStartTask
fail_status = -50103
alloc_fail = 65532 32760
poll_status = -10
poll_after_ms = 600
)");
    EXPECT_EQ(config.family, SimFamily::Daqmx);
    EXPECT_EQ(config.maxRate, 1250000.0);
    EXPECT_EQ(config.serial, 48879);
    EXPECT_EQ(config.serialText, "48879");
    // The devices keep the order of the file, Dev3 before Dev1; they are not sorted.
    EXPECT_EQ(config.devices, (std::vector<std::string> {"Dev3", "Dev1"}));
    // -12.5 ppm of 20 MHz is 250 Hz, so the true clock runs at 19999750 Hz. The value is
    // calculated, hence the comparison that allows for rounding.
    EXPECT_DOUBLE_EQ(config.trueClock(20000000.0), 20000000.0 * (1 - 12.5e-6));
    EXPECT_TRUE(config.sampleAndHold);
    // A blank inside a value belongs to it; only the list keys split at blanks.
    EXPECT_EQ(config.callLog, "/tmp/card calls.log");
    EXPECT_EQ(config.signal.frequency, 60.0);
    EXPECT_EQ(config.signal.currentAngle, 30.0);
    // Stops the test here when the list is short, since the lines below index its second entry.
    ASSERT_EQ(config.signal.currentHarmonics.size(), 2u);
    EXPECT_EQ(config.signal.currentHarmonics[1].order, 5);
    EXPECT_EQ(config.signal.currentHarmonics[1].rms, 0.5);
    EXPECT_EQ(config.signal.currentHarmonics[1].phaseDegrees, 10.0);
    EXPECT_TRUE(config.signal.voltageHarmonics.empty());
    EXPECT_EQ(config.signal.modulation.shape, sim::ModulationShape::Rectangular);
    EXPECT_EQ(config.signal.modulation.frequencyHz, 8.8);
    EXPECT_EQ(config.signal.modulation.changePercent, 0.25);
    EXPECT_EQ(config.signal.currentModulation.shape, sim::ModulationShape::Rectangular);
    EXPECT_EQ(config.signal.currentModulation.frequencyHz, 13.5);
    EXPECT_EQ(config.signal.currentModulation.changePercent, 20.0);
    EXPECT_EQ(config.signal.calibrationLoad, (std::array<double, 3> {30.0, 12.0, 3.5}));
    EXPECT_EQ(config.failCall, "DAQmxStartTask");
    EXPECT_EQ(config.failStatus, -50103);
    EXPECT_EQ(config.allocFailSizes, (std::vector<int32_t> {65532, 32760}));
    EXPECT_EQ(config.pollStatus, -10);
    EXPECT_EQ(config.pollAfterMs, 600u);
}

TEST(SimCardConfig, DefaultsFollowTheFamily)
{
    // With the family alone in the file, the device type comes from the family: 39 for NI-DAQ, 4
    // for exacq.
    EXPECT_EQ(SimCardConfig::parse("[card]\nfamily = NI-DAQ\n").deviceType, 39);
    EXPECT_EQ(SimCardConfig::parse("[card]\nfamily = exacq\n").deviceType, 4);
    EXPECT_EQ(SimCardConfig::parse("[card]\nfamily = DATAQ\nserial=12\n").serialText, "12");
    // An empty optional tells a key that was not given from a load of 0 0 0, which is a valid
    // value.
    EXPECT_EQ(SimCardConfig::parse("[card]\nfamily = DATAQ\n").signal.calibrationLoad, std::nullopt);
    EXPECT_FALSE(SimCardConfig::parse("[card]\nfamily = DAQmx\n").sampleAndHold) << "as the demonstration's setup";
}

TEST(SimCardConfig, RefusesWhatItDoesNotUnderstand)
{
    // From the third text on, a valid family line is there, so the refusal comes from the fault
    // noted beside it and not from an absent family.
    const char* cases[] = {
        "",                                      // no family
        "[card]\nfamily = PCMCIA\n",             // unknown family
        "[card]\nfamily = DAQmx\nspeed = 3\n",   // unknown key
        "[card]\nfamily = DAQmx\nserial = x1\n", // not a number
        "[card]\nfamily = DAQmx\nsample_and_hold = yes\n", // 0 or 1
        "[card]\nfamily = DAQmx\nsample_and_hold = 2\n",
        "[card\nfamily = DAQmx\n",               // broken section
        "[card]\nfamily DAQmx\n",                // no "="
        "[card]\nfamily = DAQmx\n[signal]\ncurrent_harmonics = 3:1\n",  // no angle
        "[card]\nfamily = DAQmx\n[signal]\ncurrent_harmonics = 0:1:0\n", // no order 0
        "[card]\nfamily = DAQmx\n[signal]\nmodulation = square\n",
        "[card]\nfamily = DAQmx\n[signal]\nfrequency = 0\n",   // no signal at all
        "[card]\nfamily = DAQmx\n[signal]\nfrequency = -50\n",
        "[card]\nfamily = DAQmx\n[signal]\ncurrent_modulation = square\n",
        "[card]\nfamily = DAQmx\n[signal]\ncalibration_load = 30 12\n", // a current a range
        "[card]\nfamily = DAQmx\n[signal]\ncalibration_load = 30 12 3 1\n",
        "[card]\nfamily = DAQmx\n[signal]\ncalibration_load = 30 -12 3\n",
        "[card]\nfamily = DAQmx\n[signal]\ncalibration_load = 30 x 3\n",
    };
    // Another type of exception fails the check too. The loop goes on after a failure and prints
    // the text concerned.
    for (const char* text : cases)
        EXPECT_THROW(SimCardConfig::parse(text), SimCardConfigError) << text;
}

// The faults' times count from the start of sampling: one below zero or
// beyond the clock's range would never come, and a whole number too large
// for its key is no "not a whole number".
TEST(SimCardConfig, RefusesTimesAndNumbersOutOfRangeSayingWhich)
{
    const struct {
        const char* line;
        const char* told;
    } cases[] = {
        {"gone_after_ms = -5",
         "simcard.ini line 4: faults.gone_after_ms = \"-5\" is too low; the range is 0 to 2147483647 ms"},
        {"poll_after_ms = -1",
         "simcard.ini line 4: faults.poll_after_ms = \"-1\" is too low; the range is 0 to 2147483647 ms"},
        {"gone_after_ms = 99999999999",
         "simcard.ini line 4: faults.gone_after_ms = \"99999999999\" is too high; the range is 0 to 2147483647 ms"},
        {"poll_after_ms = 2147483648",
         "simcard.ini line 4: faults.poll_after_ms = \"2147483648\" is too high; the range is 0 to 2147483647 ms"},
        {"fail_status = 99999999999", "simcard.ini line 4: faults.fail_status = \"99999999999\" is too high; "
                                      "the range is -2147483648 to 2147483647"},
        {"fail_status = -x", "simcard.ini line 4: faults.fail_status = \"-x\" is not a whole number; "
                             "the range is -2147483648 to 2147483647"},
    };
    for (const auto& c : cases) {
        try {
            SimCardConfig::parse(std::string("[card]\nfamily = DAQmx\n[faults]\n") + c.line + "\n");
            // Reached only when parse returns normally; without it a value wrongly taken would
            // pass unnoticed.
            ADD_FAILURE() << c.line << " was taken";
        } catch (const SimCardConfigError& error) {
            // The std::string makes this a comparison of the characters; two plain char pointers
            // would be compared by address.
            EXPECT_EQ(std::string(error.what()), c.told) << c.line;
        }
    }
    // The ends of the range are themselves valid: 2147483647 is taken, while 2147483648 above is
    // refused.
    const SimCardConfig longest =
        SimCardConfig::parse("[card]\nfamily = DAQmx\n[faults]\ngone_after_ms = 2147483647\npoll_after_ms = 0\n");
    EXPECT_EQ(longest.goneAfterMs, 2147483647u);
    EXPECT_EQ(longest.pollAfterMs, 0u);
}

} // namespace
} // namespace harlo
