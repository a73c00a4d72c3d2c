/*
 * Checks how the acquisition settings are filled from a setup record and a separate coupling
 * argument, and which settings make the analysis window count as short.
 */
#include "AcquisitionSetup.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

TEST(AcquisitionSetup, TakesItsFieldsFromTheSetupRecord)
{
    setup_struct setup {};
    setup.test_cat = 2;
    setup.freq = 1;
    setup.load_type = 2;
    setup.cycle_per_buff = 2;
    setup.other_cycle = 8;
    setup.cur_chan = 3;
    setup.limit_table = 1;
    setup.test_input.duration = 12.5f;
    setup.cal.System_code = 2;
    setup.JPNLT2535W = 1;
    setup.air_cond = 0;
    setup.window_cycles = 12;
    const AcquisitionSetup s = AcquisitionSetup::from(setup, 1);
    EXPECT_EQ(s.test_cat, 2);
    EXPECT_EQ(s.freq, 1);
    EXPECT_EQ(s.load_type, 2);
    EXPECT_EQ(s.cycle_per_buff, 2);
    EXPECT_EQ(s.other_cycle, 8);
    EXPECT_EQ(s.cur_chan, 3);
    EXPECT_EQ(s.limit_table, 1);
    EXPECT_EQ(s.duration, 12.5f);
    EXPECT_EQ(s.System_code, 2);
    EXPECT_EQ(s.InrushTest, 1) << "the inrush-current and dmax test";
    EXPECT_EQ(s.Dmax24Test, 0);
    // Follows window_cycles; other_cycle holds 8, so a mix-up of the two would show here.
    EXPECT_EQ(s.AnalysisCode, 12);
    EXPECT_EQ(s.XfmrCoupling, 1);
    // Code 12 and the coupling each suffice, so only the next test tells them apart.
    EXPECT_TRUE(s.shortWindow());
    EXPECT_TRUE(s.inrushOrDmax());
}

TEST(AcquisitionSetup, AShortWindowIsTenOrTwelveCyclesOrTransformerCoupling)
{
    AcquisitionSetup setup;
    for (int16_t code : {10, 12}) {
        setup.AnalysisCode = code;
        EXPECT_TRUE(setup.shortWindow()) << code;
    }
    // The default coupling must be off, or code 16 would already fail the first check.
    for (int16_t code : {16, 20, 8}) {
        setup.AnalysisCode = code;
        EXPECT_FALSE(setup.shortWindow()) << code;
        setup.XfmrCoupling = 1;
        EXPECT_TRUE(setup.shortWindow()) << code;
        // The same object serves the next code, whose EXPECT_FALSE would fail with the coupling
        // left on.
        setup.XfmrCoupling = 0;
    }
}

} // namespace
} // namespace harlo
