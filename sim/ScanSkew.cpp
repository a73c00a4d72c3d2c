#include "ScanSkew.h"

#include "ScanLayout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace harlo::sim {
namespace {

constexpr double LagPerRange = 0.25;   // sample periods
constexpr double PairedVoltageLag = 2.0; // sample periods

bool standardWindow(int code) { return code == 10 || code == 12; }

// The analysis's rules, repeated here: only the harmonics analyses measure
// power, and none for a delta load; a single-phase standard window of more
// than 8000 samples takes the power of each voltage sample with the current
// two samples before it.
bool correctsPowerFactor(const setup_struct& setup, const harlo_ini& ini)
{
    const int code = setup.window_cycles;
    return setup.test_cat != HARLO_TEST_FLICKER && ini.load_type != 1 && (standardWindow(code) || code == 16);
}

bool pairsOlderCurrents(const setup_struct& setup, const harlo_ini& ini)
{
    return standardWindow(setup.window_cycles) && ini.load_type == 0 && std::trunc(ini.window_samples) > 8000.0f;
}

} // namespace

std::vector<double> scanLagsOfSession(const setup_struct& setup, const harlo_ini& ini)
{
    std::vector<double> lags(static_cast<std::size_t>(std::max<int16_t>(ini.channels, 0)), 0.0);
    if (!correctsPowerFactor(setup, ini))
        return lags;
    ScanLayout layout;
    try {
        layout = harmonicsScanLayout(ini, setup.cur_chan, setup.window_cycles);
    } catch (const std::invalid_argument&) {
        return lags; // a range choice that names no range: the analysis runs no session
    }
    const double voltageLag = pairsOlderCurrents(setup, ini) ? PairedVoltageLag : 0.0;
    for (std::size_t position = 0; position < std::min(layout.size(), lags.size()); ++position) {
        const ScanChannel& channel = layout[position];
        if (channel.quantity == Quantity::Current)
            lags[position] = LagPerRange * channel.range;
        else if (channel.quantity == Quantity::Voltage)
            lags[position] = voltageLag;
    }
    return lags;
}

} // namespace harlo::sim
