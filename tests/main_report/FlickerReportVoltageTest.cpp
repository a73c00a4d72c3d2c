// The flicker report's voltage from a real analysis: a three-phase supply
// that steps between two voltages, analysed block by block by the analysis
// library, written into the report input file and typed into its document.

#include "Clock.h"
#include "DocxReadBack.h"
#include "PrepareReport.h"
#include "ReportFixture.h"
#include "ReportLayout.h"
#include "SampleGenerator.h"
#include "ScanLayout.h"
#include "SignalSynthesiser.h"
#include "SyntheticTest.h"
#include "TempFolder.h"
#include "WordReportFixture.h"
#include "harlo_zarnl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace harlo {
namespace {

using docx::DocxReadBack;
using testing::ReportFolder;

// Each phase steps by 2 % about a voltage of its own, rectangularly at
// 0.75 Hz: a step every 2/3 s, so that every block of a second holds both
// steps, and its last half-cycle lies at least 1/3 s from a step.
constexpr double PhaseVolts[HARLO_PHASES] = {230.0, 220.0, 240.0};
constexpr double StepHertz = 0.75;
constexpr double StepPercent = 2.0;

sim::SignalContent twoStepSupply()
{
    sim::SignalContent content;
    content.frequencyHz = 50.0;
    for (int p = 0; p < HARLO_PHASES; ++p)
        content.phases.push_back({sim::Waveform{PhaseVolts[p], -120.0 * p, {}}, sim::Waveform{1.0, -120.0 * p, {}}});
    content.modulation = {sim::ModulationShape::Rectangular, StepHertz, StepPercent};
    return content;
}

// The RMS voltage of phase p's step at `seconds`: the high step in the first
// half of each period of the fluctuation, the low one in the second.
double stepAt(int p, double seconds)
{
    const double periods = StepHertz * seconds;
    const bool high = periods - std::floor(periods) < 0.5;
    return PhaseVolts[p] * (1.0 + (high ? 1 : -1) * StepPercent / 200.0);
}

class FlickerReportVoltage : public ::testing::Test {
protected:
    void TearDown() override { harlo_termination(); }

    // The library's records after `blocks` one-second blocks of the supply,
    // the settling blocks among them.
    void analyse(int blocks)
    {
        output = std::make_unique<harlo_output_f>();
        stats = std::make_unique<harlo_stats_f>();
        sim::SyntheticTest test;
        test.testCategory = HARLO_TEST_FLICKER;
        test.threePhase = true;
        test.currentRanges = 1;
        FileHeader header = sim::makeHeader(test);
        ASSERT_EQ(harlo_initialization(&header.version, &header.setup, &header.ini, &fn, &oh, &of), HARLO_OK);
        const sim::SignalSynthesiser synthesiser(twoStepSupply(), header.ini.sample_rate);
        const sim::SampleGenerator generator(synthesiser, sim::flickerScanLayout(header.ini, 1));
        const int32_t n = static_cast<int32_t>(header.ini.window_samples);
        std::vector<int16_t> block(static_cast<std::size_t>(n) * generator.channels());
        SystemClock clock;
        for (int b = 0; b < blocks; ++b) {
            generator.fill(block, static_cast<std::int64_t>(b) * n);
            harlo_input input{1000 * b + 1, n, 10, 0, static_cast<int16_t>(b), 0};
            ASSERT_EQ(harlo_flicker(block.data(), &input, output.get(), stats.get(),
                                    static_cast<int32_t>(clock.tickCount()), &oh, &of),
                      1)
                << "block " << b + 1;
        }
    }

    testing::TempFolder folder;
    testing::ScopedEnv system{"HARLO_SYSTEM_DIR", folder.path().string()};
    std::string dataName = (folder.path() / "HARLOL_F-000123.harlo_data").string();
    std::string rawName = (folder.path() / "HARLOL_F-000123.harlo_wave").string();
    harlo_fn fn{dataName.c_str(), rawName.c_str()};
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
    std::unique_ptr<harlo_output_f> output = std::make_unique<harlo_output_f>();
    std::unique_ptr<harlo_stats_f> stats = std::make_unique<harlo_stats_f>();
};

// The report's voltage of each phase is the RMS voltage of the test's last
// half-cycle, which stands on one of the phase's two steps (the high one
// after 15 blocks, the low one after 16); the page says so. The window's
// mean voltage of the same second lies between the steps.
TEST_F(FlickerReportVoltage, IsTheLastHalfCyclesOnEveryPhaseAndThePageSaysSo)
{
    for (const int blocks : {15, 16}) {
        SCOPED_TRACE(blocks);
        analyse(blocks);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(harlo_termination(), HARLO_OK);
        // Block b holds the samples of second b of the supply, counted from 0.
        const double lastHalfCycle = blocks - 0.005;

        auto context = testing::reportContext(HARLO_TEST_FLICKER, 2);
        context->records.setup.Test_Params = 0;
        context->records.outputF = *output;
        const ReportFolder reports(PrepareReport::reportText(*context));
        ASSERT_TRUE(reports.build().ok);
        const std::optional<DocxReadBack> page = DocxReadBack::fromFile(reports.document());
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(page->faults(), std::vector<std::string>{});

        for (int p = 0; p < HARLO_PHASES; ++p) {
            const std::string letter = report::ReportLayout::phaseLetter(3, p);
            const double lastStep = stepAt(p, lastHalfCycle);
            EXPECT_GT(std::abs(output->phase[p].mean_rms - lastStep), 1.0) << letter << ": the window's mean";
            const std::optional<std::string> label = page->textAfter(report::ReportLayout::key(letter, 16));
            ASSERT_TRUE(label.has_value()) << letter;
            EXPECT_TRUE(label->ends_with("\r\nLast half-cycle RMS (V):\t")) << letter << ": " << *label;
            const std::optional<std::string> value = page->textAfter(report::ReportLayout::key(letter, 17));
            ASSERT_TRUE(value.has_value()) << letter;
            // The analysis takes each block's mean off its samples and cuts
            // them toward zero, which moves a half-cycle's RMS by a few
            // hundredths of a volt; the window's mean lies more than a volt
            // away.
            EXPECT_NEAR(std::stod(*value), lastStep, 0.05) << letter << ": " << *value;
        }
    }
}

} // namespace
} // namespace harlo
