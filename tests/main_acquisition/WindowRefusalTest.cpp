/*
 * Checks, from a table, which combinations of card and test setup are turned down before
 * acquisition, and with what words. Each row is turned into acquisition inputs, the sampling
 * parameters are computed from those, and the refusal check judges the parameters together with
 * the setup and card family. A row expects either no refusal or one exact sentence, so rewording a
 * message means changing its row too.
 */
#include "WindowRefusal.h"

#include "CardState.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

struct RefusalCase {
    // Becomes part of the test's name, so it must be unique and hold only characters that
    // GoogleTest accepts there.
    const char* name;
    int32_t family;
    int32_t baseFreq;
    // The freq field is a choice and not hertz: the rows use 0 for 50 Hz, 1 for 60 Hz and 2 for
    // 400 Hz. A test_cat of 1 gives a harmonics test and 2 a flicker test.
    int16_t test_cat, freq, load_type, cycle_per_buff, analysisCode, inrush;
    const char* refusal; // nullptr: the analysis takes the card's windows
    // Last and defaulted, so that only a row naming a single current range has to give it.
    int16_t curChan = 0;
};

AcquisitionInputs inputsOf(const RefusalCase& c)
{
    AcquisitionInputs in;
    in.setup.test_cat = c.test_cat;
    in.setup.freq = c.freq;
    in.setup.load_type = c.load_type;
    in.setup.cycle_per_buff = c.cycle_per_buff;
    in.setup.AnalysisCode = c.analysisCode;
    in.setup.InrushTest = c.inrush;
    in.setup.cur_chan = c.curChan;
    // Duration and device name are the same for all rows, so no difference between their results
    // comes from these.
    in.setup.duration = 2.5f;
    in.cardCode = c.family;
    in.baseFreq = c.baseFreq;
    in.daqmxDevice = "Dev1";
    return in;
}

class WindowRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(WindowRefusals, NameTheCardAndTheWindowChoice)
{
    const RefusalCase& c = GetParam();
    const AcquisitionInputs in = inputsOf(c);
    // The family goes in twice, here and as the card code inside the inputs; both come from the
    // same row and so agree.
    const std::optional<std::string> refusal = windowRefusal(in.setup, c.family, computeAcquisitionParameters(in));
    // The branch also keeps a null pointer out of the string comparison, and the assertion inside
    // it stops the test before an empty optional is dereferenced.
    if (c.refusal) {
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(*refusal, c.refusal);
    } else {
        // The streamed text is evaluated only when the expectation fails, which is when the
        // optional holds a value.
        EXPECT_FALSE(refusal.has_value()) << *refusal;
    }
}

// Flicker rows turn on samples per half-cycle: 666.67 a second at 60 Hz gives 666.67 / 120, about
// 5.6, below the 10 required, while 3012 a second gives about 25 and passes.
INSTANTIATE_TEST_SUITE_P(
    Families, WindowRefusals,
    ::testing::Values(
        // 2048 samples over 9.9968 cycles: within a sample of ten.
        RefusalCase {"DataqTenCycles", DataqCard, 16000000, 1, 0, 0, 1, 10, 0, nullptr},
        RefusalCase {"SimulationTwelveCycles", NoCard, 16000000, 1, 1, 1, 1, 12, 0, nullptr},
        RefusalCase {"NiDaqmxSixteenCycleChoice", DaqmxCard, 0, 0, 1, 0, 0, 16, 0, nullptr},
        RefusalCase {"DataqFlickerAt60Hz", DataqCard, 16000000, 2, 1, 0, 1, 0, 0, nullptr},
        RefusalCase {"ExacqFlickerAt60Hz", ExacqCard, 0, 2, 1, 1, 1, 0, 0, nullptr},
        // 4096 samples of 0.266666 s hold 106.67 cycles of 400 Hz.
        RefusalCase {"ExacqLongWindowAt400Hz", ExacqCard, 0, 1, 2, 0, 0, 16, 0,
                     "The Exacq card cannot run a harmonics test of 16-cycle windows at 400 Hz. At 15360.04 samples "
                     "a second per channel, its window of samples does not span a whole number of mains cycles "
                     "within one sample."},
        RefusalCase {"NiDaqmxAt400Hz", DaqmxCard, 0, 1, 2, 0, 1, 20, 0,
                     "The NI-DAQmx card cannot run a harmonics test of 20-cycle windows at 400 Hz. At 30720 samples "
                     "a second per channel, its sample rate is too low for the highest harmonic order that the "
                     "limits judge."},
        // 1 MHz / ((83 + 417) x 3): 666.7 samples a second for the three
        // channels of a single-phase inrush test.
        RefusalCase {"IntervalCardInrushAt60Hz", NiDaqIntervalCard, 1000000, 2, 1, 0, 1, 0, 1,
                     "The DAQCard-700 cannot run a flicker test scanning 3 channels at 60 Hz. At 666.6667 samples a "
                     "second per channel, it takes fewer than 10 samples in a mains half-cycle, too few for the "
                     "half-cycle values of flicker."},
        RefusalCase {"IntervalCardInrushAt50Hz", NiDaqIntervalCard, 1000000, 2, 0, 0, 1, 0, 1, nullptr},
        // The low range alone is channel 3: the card scans four channels,
        // 1 MHz / (83 x 4) = 3012 samples a second each.
        RefusalCase {"IntervalCardInrushOfTheLowRangeAloneAt60Hz", NiDaqIntervalCard, 1000000, 2, 1, 0, 1, 0, 1,
                     nullptr, 1}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(CardFamilies, AreNamedAsTheOperatorKnowsThem)
{
    EXPECT_EQ(cardFamilySubject(NoCard), "Simulation mode");
    EXPECT_EQ(cardFamilySubject(NiDaqCard), "The NI-DAQ E-series card");
    // The fast variant shares the name that the refusals use for the other NI-DAQmx family. The
    // names start with a capital because they open the refusal sentence.
    EXPECT_EQ(cardFamilySubject(DaqmxFastCard), "The NI-DAQmx card");
}

} // namespace
} // namespace harlo
