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
    int16_t failBits = 0;
    float meanVolts = 230.0f;
    float hertz = 50.0f;
};
using SupplyWindow = std::vector<SupplyPhaseWindow>; // phase A first

struct SupplyNoteCase {
    const char* what;
    int16_t loadType;
    std::vector<SupplyWindow> windows;
    bool failed; // the verdict is Fail
    const char* note;
};

// A supply of 230 V within 4.6 V and of 50 Hz within 0.25 Hz.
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
     "values failed their limits too."},
    {"a flicker limit failed in a window on target",
     0,
     {{{WrongSupplyVoltage, 224.0f}}, {{HARLO_FLICKER_FAIL_PST}}},
     true,
     "Supply voltage outside 230 V +/- 4.6 V (the limit set's voltage target): below it in 1 of 2 windows of "
     "phase A, at a mean of 224.00 V. The flicker values failed their limits too."},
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
};

harlo_ini supplyTargets(int16_t loadType)
{
    harlo_ini ini{};
    ini.load_type = loadType;
    ini.u_nominal = 230.0f;
    ini.f_nominal = 50.0f;
    ini.misc[HARLO_MISC_VOLT_TARGET_LIMIT] = 4.6f;
    ini.misc[HARLO_MISC_FREQ_LIMIT] = 0.25f;
    return ini;
}

TEST(FlickerSupplyNote, TheNoteCountsEachPhasesWindowsOutsideTheSupplysTargets)
{
    for (const SupplyNoteCase& c : SupplyNoteCases) {
        const harlo_ini ini = supplyTargets(c.loadType);
        FlickerSupplyNote supply;
        auto output = std::make_unique<harlo_output_f>();
        for (const SupplyWindow& window : c.windows) {
            *output = harlo_output_f{};
            for (std::size_t p = 0; p < window.size(); ++p) {
                output->phase[p].fail_bits = window[p].failBits;
                output->phase[p].mean_rms = window[p].meanVolts;
                output->frequency[p] = window[p].hertz;
            }
            supply.count(*output, ini);
        }
        EXPECT_EQ(supply.note(ini, c.failed), c.note) << c.what;
        supply.reset();
        EXPECT_EQ(supply.note(ini, c.failed), "") << c.what << ", after a new session";
    }
}

} // namespace
} // namespace harlo::testing
