/*
 * Checks the note that explains a flicker result: whether the supply was off its voltage or
 * frequency target, which flicker limits failed, and how long the supply was missing while the
 * test settled. Judged windows go through count and settling blocks through countSettling, and
 * both add to the same object until it is reset. The note then joins what was gathered with the
 * limits and the last output record, which carries the worst values of the whole test. The first
 * test works through a table of judged windows, the second builds settling blocks from half-cycle
 * voltages.
 */
#include "FlickerSupplyNote.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace harlo::testing {
namespace {

constexpr int16_t WrongSupplyVoltage = HARLO_FLICKER_FAIL_VOLTAGE;
constexpr int16_t WrongSupplyFrequency = HARLO_FLICKER_FAIL_FREQUENCY;

// One phase of a judged window as the analysis leaves it.
struct SupplyPhaseWindow {
    // The defaults describe a phase on target, so empty braces in the table stand for a phase with
    // nothing wrong.
    int16_t failBits = 0;
    float meanVolts = 230.0f;
    float hertz = 50.0f;
};
using SupplyWindow = std::vector<SupplyPhaseWindow>; // phase A first

// A phase's worst flicker values of the test, which every record carries
// from the window they were met in on.
struct PhaseWorst {
    // The table fills these by position, so the order of the fields must stay as it is.
    float tmaxMs = 0.0f;
    float dmax = 0.0f;
    float dc = 0.0f;
    float pst = 0.0f;
    float plt = 0.0f;
    // The note gives whichever deviation lies farther from zero, with its sign: -100 and 2.5 are
    // reported as -100.00 %.
    float devLow = 0.0f;
    float devHigh = 0.0f;
};

struct SupplyNoteCase {
    const char* what;
    // 0 has phase A alone judged, 2 all three phases. With 0, fail bits set on phases B and C
    // leave the note empty even when the verdict is Fail.
    int16_t loadType;
    std::vector<SupplyWindow> windows;
    // Decides what follows the supply's sentences. With a Fail, the note either names the flicker
    // limits that failed or says the Fail is the supply's; without one it does neither, and a
    // failed Tmax bit alone gives an empty note.
    bool failed; // the verdict is Fail
    const char* note;
    std::vector<PhaseWorst> worst{}; // phase A first; none: zero
    bool dmax24 = false;             // the 24 x dmax test
    float dmax24Average = 0.0f;
    // Scales the dmax and dc limits: 1.33 turns the 4 % dmax limit into 5.32 %, the figure the
    // note must then quote.
    float limitScale = 1.0f; // of the limits the analysis judged by, to the limit set's
};

// A supply of 230 V within 4.6 V and of 50 Hz within 0.25 Hz; the
// shipped flicker limits (Tmax 500 ms, dmax 4 %, dc 3.3 %, Pst 1, Plt 0.65,
// a half-cycle's deviation 10 %).
const SupplyNoteCase SupplyNoteCases[] = {
    {"every window on target", 0, {{{}}, {{}}}, false, ""},
    {"below on one phase",
     0,
     {{{WrongSupplyVoltage, 224.0f}}, {{}}, {{WrongSupplyVoltage, 224.5f}}},
     true,
     "Supply voltage outside 230 V +/- 4.6 V (the limit set's voltage target): below it in 2 of 3 windows of "
     "phase A, at a mean of 224.25 V. The Fail is the supply's, not the flicker limits': no flicker value failed "
     "its limit."},
    {"both sides, and a flicker limit failed too",
     0,
     {{{WrongSupplyVoltage, 235.0f}},
      {{WrongSupplyVoltage | HARLO_FLICKER_FAIL_DMAX, 224.0f}},
      {{WrongSupplyVoltage, 236.0f}}},
     true,
     "Supply voltage outside 230 V +/- 4.6 V (the limit set's voltage target): below it in 1 of 3 windows of "
     "phase A, at a mean of 224.00 V; above it in 2 of 3 windows of phase A, at a mean of 235.50 V. The flicker "
     "values failed their limits too: dmax 5.12 % of phase A (limit 4.00 %).",
     {{0.0f, 5.123f}}},
    {"a flicker limit failed in a window on target",
     0,
     {{{WrongSupplyVoltage, 224.0f}}, {{HARLO_FLICKER_FAIL_PST}}},
     true,
     "Supply voltage outside 230 V +/- 4.6 V (the limit set's voltage target): below it in 1 of 2 windows of "
     "phase A, at a mean of 224.00 V. The flicker values failed their limits too: Pst 1.234 of phase A (limit "
     "1.000).",
     {{0.0f, 0.0f, 0.0f, 1.2344f}}},
    {"phases B and C, voltage and frequency",
     2,
     {{{}, {WrongSupplyVoltage, 225.0f}, {WrongSupplyVoltage | WrongSupplyFrequency, 224.0f, 50.3f}}, {{}, {}, {}}},
     true,
     "Supply voltage outside 230 V +/- 4.6 V (the limit set's voltage target): below it in 1 of 2 windows of "
     "phase B, at a mean of 225.00 V; below it in 1 of 2 windows of phase C, at a mean of 224.00 V. Supply "
     "frequency outside 50 Hz +/- 0.25 Hz (the limit set's frequency target): above it in 1 of 2 windows of "
     "phase C, at a mean of 50.30 Hz. The Fail is the supply's, not the flicker limits': no flicker value failed "
     "its limit."},
    {"frequency below, without a verdict to tell whose it is",
     0,
     {{{WrongSupplyFrequency, 230.0f, 49.7f}}},
     false,
     "Supply frequency outside 50 Hz +/- 0.25 Hz (the limit set's frequency target): below it in 1 of 1 windows of "
     "phase A, at a mean of 49.70 Hz."},
    {"one phase, whatever the other phases' records hold",
     0,
     {{{}, {WrongSupplyVoltage, 224.0f}, {HARLO_FLICKER_FAIL_DC}}},
     true,
     ""},
    {"Tmax alone, on a supply on target",
     0,
     {{{}}, {{HARLO_FLICKER_FAIL_TMAX}}, {{}}},
     true,
     "The flicker values failed their limits: Tmax 610.0 ms of phase A (limit 500.0 ms).",
     {{610.0f}}},
    {"every flicker limit",
     0,
     {{{HARLO_FLICKER_FAIL_TMAX | HARLO_FLICKER_FAIL_DMAX | HARLO_FLICKER_FAIL_DEVIATION}},
      {{HARLO_FLICKER_FAIL_DC | HARLO_FLICKER_FAIL_PST | HARLO_FLICKER_FAIL_PLT}}},
     true,
     "The flicker values failed their limits: Tmax 1000.0 ms of phase A (limit 500.0 ms); dmax -4.87 % of phase A "
     "(limit 4.00 %); dc 3.51 % of phase A (limit 3.30 %); Pst 1.100 of phase A (limit 1.000); Plt 0.700 of "
     "phase A (limit 0.650); the half-cycles' deviation from the reference voltage -100.00 % of phase A (limit "
     "10.00 %).",
     {{1000.0f, -4.87f, 3.514f, 1.1f, 0.7f, -100.0f, 2.5f}}},
    {"three phases, each its own worst value",
     2,
     {{{HARLO_FLICKER_FAIL_DMAX}, {}, {}}, {{}, {}, {HARLO_FLICKER_FAIL_DMAX | HARLO_FLICKER_FAIL_TMAX}}},
     true,
     "The flicker values failed their limits: Tmax 520.0 ms of phase C (limit 500.0 ms); dmax 4.50 % of phase A "
     "and -5.25 % of phase C (limit 4.00 %).",
     {{0.0f, 4.5f}, {0.0f, 3.9f}, {520.0f, -5.25f}}},
    {"the limits the analysis judged by",
     0,
     {{{HARLO_FLICKER_FAIL_DMAX}}},
     true,
     "The flicker values failed their limits: dmax 5.40 % of phase A (limit 5.32 %).",
     {{0.0f, 5.4f}},
     0,
     0.0f,
     1.33f},
    {"a failed limit without a Fail names none",
     0,
     {{{HARLO_FLICKER_FAIL_TMAX}}},
     false,
     "",
     {{600.0f}}},
    {"the 24 x dmax test",
     0,
     {{{}}, {{}}},
     true,
     "The flicker values failed their limits: the average dmax of the 24 steps 4.61 % (limit 4.00 %).",
     {},
     true,
     4.61f},
    {"the 24 x dmax test within its limit",
     0,
     {{{WrongSupplyVoltage, 224.0f}}},
     true,
     "Supply voltage outside 230 V +/- 4.6 V (the limit set's voltage target): below it in 1 of 1 windows of "
     "phase A, at a mean of 224.00 V. The Fail is the supply's, not the flicker limits': no flicker value failed "
     "its limit.",
     {},
     true,
     3.9f},
};

harlo_ini supplyTargets(int16_t loadType)
{
    harlo_ini ini{};
    ini.load_type = loadType;
    ini.u_nominal = 230.0f;
    ini.f_nominal = 50.0f;
    // The limit is the distance allowed to either side: 230 V and 4.6 V give 225.4 V to 234.6 V,
    // so the table's 225 V counts as below and 235 V as above.
    ini.misc[HARLO_MISC_VOLT_TARGET_LIMIT] = 4.6f;
    ini.misc[HARLO_MISC_FREQ_LIMIT] = 0.25f;
    // The note takes the deviation limit from here, while the dmax, dc, Pst and Plt limits come
    // from the statistics block.
    ini.misc[HARLO_MISC_VOLT_DEV_LIMIT] = 10.0f;
    return ini;
}

// The statistics block as the analysis fills it: the limits it judges by.
harlo_stats_f judgedBy(float scale)
{
    harlo_stats_f stats{};
    stats.lim_dmax = 4.0f * scale;
    stats.lim_dc = 3.3f * scale;
    stats.lim_pst = 1.0f;
    stats.lim_plt = 0.65f;
    return stats;
}

// Writes only the phases listed in worst; the others keep what the record holds. It must therefore
// run after the record is cleared for a window, or the clearing would wipe the values.
void carryWorst(harlo_output_f& output, const std::vector<PhaseWorst>& worst)
{
    for (std::size_t p = 0; p < worst.size(); ++p) {
        output.tmax_ms[p] = worst[p].tmaxMs;
        flicker_phase& phase = output.phase[p];
        phase.dmax_peak.value = worst[p].dmax;
        phase.dc_max.value = worst[p].dc;
        phase.pst_rec.maximum = worst[p].pst;
        phase.plt_rec.maximum = worst[p].plt;
        phase.dev_low = worst[p].devLow;
        phase.dev_high = worst[p].devHigh;
    }
}

// Means are taken over the windows on the same side of the target only: 224 V and 224.5 V below it
// give 224.25 V, and the window on target between them changes the window count but not the mean.
TEST(FlickerSupplyNote, TheNoteCountsTheSupplysWindowsAndNamesEachFlickerLimitThatFailed)
{
    for (const SupplyNoteCase& c : SupplyNoteCases) {
        const harlo_ini ini = supplyTargets(c.loadType);
        const auto stats = std::make_unique<harlo_stats_f>(judgedBy(c.limitScale));
        FlickerSupplyNote supply;
        auto output = std::make_unique<harlo_output_f>();
        for (const SupplyWindow& window : c.windows) {
            *output = harlo_output_f{};
            for (std::size_t p = 0; p < window.size(); ++p) {
                output->phase[p].fail_bits = window[p].failBits;
                output->phase[p].mean_rms = window[p].meanVolts;
                output->frequency[p] = window[p].hertz;
            }
            // The same worst values go into each window's record, so the last one, which the note
            // reads, has them whichever window failed.
            carryWorst(*output, c.worst);
            output->dmax24_result = c.dmax24Average;
            // The fail bits have to be gathered here, because the record is overwritten for the
            // next window. In the Tmax case the bit is set in the second of three windows, so the
            // last record no longer shows it, yet the note must name Tmax.
            supply.count(*output, ini);
        }
        // The Tmax limit of 500 ms and the choice of the 24 x dmax test are handed over here. That
        // test is judged by its average and needs no fail bit: 4.61 % against 4 % is named, 3.9 %
        // is not.
        const FlickerVerdictRecords records{*output, *stats, 500.0f, c.dmax24};
        EXPECT_EQ(supply.note(ini, c.failed, records), c.note) << c.what;
        supply.reset();
        // The verdict is passed unchanged, so an empty note after a Fail shows that the reset
        // dropped both the supply's counts and the failed limits.
        EXPECT_EQ(supply.note(ini, c.failed, FlickerVerdictRecords{harlo_output_f{}, *stats}), "")
            << c.what << ", after a new session";
    }
}

// The settling blocks are not judged, and the supply's level they give is
// the reference voltage: a half-cycle that read below 1/sqrt(2) of it had
// the supply for less than half its time, and the note tells how long the
// supply was missing, phase by phase.
TEST(FlickerSupplyNote, TheNoteTellsHowLongTheSupplyWasMissingInTheSettlingBlocks)
{
    struct Case {
        const char* what;
        int16_t loadType;
        float hertz;
        // One entry for each phase that is read. The number is the total at 0 V, split over the
        // first two blocks, and the 150 V half-cycle adds one more: 45 becomes 22 + 23 + 1 = 46,
        // which is 0.46 s at 50 Hz.
        std::vector<int> missing; // the half-cycles at 0 V of each settling block's phases
        const char* note;
    };
    const Case cases[] = {
        {"none", 0, 50.0f, {0}, ""},
        {"one phase", 0, 50.0f, {45}, "Supply missing for 0.46 s of phase A in the settling blocks, which are not "
                                     "judged; the reference voltage is the supply's level while it was there."},
        {"phase A alone read of three, as the compensation arrangement reads them", 2, 50.0f, {45},
         "Supply missing for 0.46 s of phase A in the settling blocks, which are not judged; the reference voltage "
         "is the supply's level while it was there."},
        {"three phases, at 60 Hz", 2, 60.0f, {54, 0, 107},
         "Supply missing for 0.46 s of phase A and 0.90 s of phase C in the settling blocks, which are not judged; "
         "the reference voltage is the supply's level while it was there."},
    };
    for (const Case& c : cases) {
        harlo_ini ini = supplyTargets(c.loadType);
        ini.f_nominal = c.hertz;
        // The half-cycles in one second, and so in one block: 100 at 50 Hz, 120 at 60 Hz. At 60
        // Hz, 107 missing gives 53 + 54 + 1 = 108, and 108 / 120 is 0.90 s.
        const int halfCycles = int(2 * c.hertz);
        FlickerSupplyNote supply;
        auto output = std::make_unique<harlo_output_f>();
        // Three settling blocks (windows -2 to 0), the supply gone at the
        // end of the first and the start of the second; a half-cycle at 200
        // V had it most of its time, one at 150 V for less than half.
        for (int32_t window = -2; window <= 0; ++window) {
            *output = harlo_output_f{};
            output->window_no = window;
            std::fill(std::begin(output->frequency), std::end(output->frequency), c.hertz);
            // Phases without an entry keep voltages of zero. With load type 2 and one entry,
            // phases B and C are not reported as missing, since they never showed a supply level
            // to fall from.
            for (std::size_t p = 0; p < c.missing.size(); ++p) {
                float* rms = output->v_bank[p].rms;
                std::fill(rms, rms + halfCycles, 229.0f);
                const int missing = c.missing[p];
                // The check for zero matters: without it a phase with nothing missing would still
                // get the 150 V half-cycle in the second block and be reported.
                if (window == -2 && missing > 0) {
                    std::fill(rms + halfCycles - missing / 2, rms + halfCycles, 0.0f);
                    // With a level of 229 V the threshold is about 162 V, so this half-cycle is
                    // not counted while the one at 150 V is. Half the missing count must stay
                    // below the block's length, or the index would fall before the array.
                    rms[halfCycles - missing / 2 - 1] = 200.0f;
                } else if (window == -1 && missing > 0) {
                    std::fill(rms, rms + missing - missing / 2, 0.0f);
                    rms[missing - missing / 2] = 150.0f;
                }
                // In the last settling block this slot holds 229, the voltage level, instead of
                // the frequency. The expected seconds still follow from the nominal frequency.
                output->frequency[p] = window == 0 ? 229.0f : c.hertz;
            }
            supply.countSettling(*output, ini);
        }
        // The windows after settling play no part in it.
        output->window_no = 1;
        std::fill(output->v_bank[0].rms, output->v_bank[0].rms + halfCycles, 0.0f);
        // This window has a whole second at 0 V and a mean of zero, but no fail bits, so it must
        // add neither missing time nor a sentence on the supply voltage.
        supply.count(*output, ini);
        const harlo_stats_f stats{};
        EXPECT_EQ(supply.note(ini, false, FlickerVerdictRecords{*output, stats}), c.note) << c.what;
    }
}

} // namespace
} // namespace harlo::testing
