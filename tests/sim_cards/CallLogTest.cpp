#include "SimCardTesting.h"
#include "SimDataq.h"
#include "SimExacq.h"
#include "SimNiDaq.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace harlo {
namespace {

using namespace harlo::testing;

// The scan a card was given reads back from its log on every family: each
// entry of the list as it was passed (the positions past the count too, for
// they show what a card that scans more would take), in one form; a buffer
// the card fills still shows only its size.
TEST(CallLog, ShowsTheEntriesOfEveryFamilysScanList)
{
    VirtualClock clock;
    std::vector<int16_t> ring(32000);
    struct Case {
        SimFamily family;
        std::function<void(SimCard&)> calls;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {SimFamily::NiDaq,
         [&](SimCard& card) {
             auto& nidaq = dynamic_cast<SimNiDaq&>(card);
             const std::array<int16_t, 4> channels = {8, 0, 11, 3};
             const std::array<int16_t, 4> gains = {1, 2, 1, 100};
             nidaq.SCAN_Setup(1, 3, channels, gains);
             nidaq.SCAN_Start(1, ring, 32000, -3, 625, -3, 0);
         },
         {"SCAN_Setup(1, 3, {8, 0, 11, 3}, {1, 2, 1, 100})", "SCAN_Start(1, [32000], 32000, -3, 625, -3, 0)"}},
        {SimFamily::Exacq,
         [&](SimCard& card) {
             auto& exacq = dynamic_cast<SimExacq&>(card);
             const std::array<int32_t, 3> sequence = {4, 7, 6};
             const std::array<double, 3> ranges = {5.0, 0.5, 10.0};
             exacq.XDA_Ain_SetSequence(1, 3, sequence, ranges);
             exacq.XDA_Ain_SetBufferSA(1, 32000, ring);
         },
         {"XDA_Ain_SetSequence(1, 3, {4, 7, 6}, {5, 0.5, 10})", "XDA_Ain_SetBufferSA(1, 32000, [32000])"}},
        {SimFamily::Dataq,
         [&](SimCard& card) {
             auto& dataq = dynamic_cast<SimDataq&>(card);
             DataqChannelList list {};
             list[0].words = {9, 0, 0, 0, 0, 0, 1, 4};
             list[1].words = {2, 0, 0, 0, 0, 0, 1, 4};
             list[2].words = {10, 0, 0, 0, 0, 0, 1, 4};
             dataq.di_list_length(3, 0);
             dataq.di_inlist(list);
             dataq.di_copy_buffer(0, ring, 2000);
         },
         {"di_list_length(3, 0)", "di_inlist({9, 2, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})",
          "di_copy_buffer(0, [32000], 2000)"}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<SimCard> card = makeCard<SimCard>(configFor(c.family), clock);
        ASSERT_NE(card, nullptr);
        c.calls(*card);
        EXPECT_EQ(card->calls().entries(), c.expected);
    }
}

} // namespace
} // namespace harlo
