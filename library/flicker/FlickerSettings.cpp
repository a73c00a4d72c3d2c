/*
 * Turns a session's ini and setup blocks into one FlickerSettings and rejects those that cannot be
 * analysed. The block layout and the scan are checked first, then the settling count and nominal
 * voltage; only then are the test procedure, the limits and the flickermeter coefficients filled
 * in. The coefficients come last because designing them takes the sample rate, frequency and
 * voltage already stored. After a false return the result may be partly filled.
 */
#include "FlickerSettings.h"

#include "HalfCycleRms.h"

#include <algorithm>
#include <cmath>

namespace harlo {
namespace {

constexpr int kMaxScanChannels = 16;

float misc(const harlo_ini& ini, harlo_misc_entry entry) { return ini.misc[entry]; }

// Drops the fraction towards zero, so a settling count of 0.9 becomes 0 and is turned down by
// readFlickerSettings.
int truncated(float value) { return static_cast<int>(std::trunc(value)); }

bool readBlockLayout(const harlo_ini& ini, FlickerSettings& settings)
{
    const window_span span = spanOf(ini.window_samples, ini.sample_rate, ini.f_nominal);
    // flickerBlockOf is reached only with a span that passed this check.
    if (flickerBlockFault(span) != WindowFault::None)
        return false;
    settings.block = flickerBlockOf(span);
    // The records hold the values of at most kMaxHalfCycles half-cycles.
    return settings.block.halfCycles <= kMaxHalfCycles;
}

bool readScan(const harlo_ini& ini, const setup_struct& setup, FlickerSettings& settings)
{
    settings.compensation = setup.sys_variant == HARLO_SYS_VARIANT_COMPENSATION;
    // Compensation analyses one phase whatever the load, yet a load_type of 1 still demands at
    // least three channels in the check below.
    settings.phases = ini.load_type > 0 && !settings.compensation ? 3 : 1;
    settings.channels = ini.channels;
    settings.curChan = setup.cur_chan;
    std::copy(std::begin(ini.chan_scale), std::end(ini.chan_scale), settings.channelScale.begin());
    std::copy(std::begin(ini.chan_offset), std::end(ini.chan_offset), settings.channelZero.begin());
    const bool threePhaseScan = ini.load_type > 0;
    // The compensation arrangement still scans every voltage of its load.
    const int scannedVoltages = threePhaseScan ? 3 : 1;
    return settings.channels >= scannedVoltages && settings.channels <= kMaxScanChannels && setup.cur_chan >= 0
        && setup.cur_chan <= 3;
}

void readProcedure(const setup_struct& setup, FlickerSettings& settings)
{
    // Inrush wins when both setup flags are 1.
    settings.procedure = setup.JPNLT2535W == 1 ? FlickerProcedure::Inrush
        : setup.air_cond == 1                  ? FlickerProcedure::Dmax24
                                               : FlickerProcedure::Normal;
    settings.frequencyCode = setup.freq;
    settings.tmaxLimitMs = setup.dt_time;
    settings.thresholdCurrent = setup.rated_value;
    // The two parts combine at right angles: 3 and 4 give 5.
    settings.impedance = std::hypot(static_cast<double>(setup.comp_r), static_cast<double>(setup.comp_l));
}

void readLimits(const harlo_ini& ini, FlickerSettings& settings)
{
    settings.steadyTolerance = misc(ini, HARLO_MISC_THRESH_DC);
    settings.minChange = misc(ini, HARLO_MISC_MIN_CHANGE);
    settings.frequencyLimit = misc(ini, HARLO_MISC_FREQ_LIMIT);
    settings.voltageTargetLimit = misc(ini, HARLO_MISC_VOLT_TARGET_LIMIT);
    settings.voltageDeviationLimit = misc(ini, HARLO_MISC_VOLT_DEV_LIMIT);
    settings.limits = flickerLimitsInUse(ini);
    settings.eventWaveCode = misc(ini, HARLO_MISC_FLICKER_WAVE_CODE);
}

} // namespace

// Class codes above HARLO_CLASS_FLICKER get a Plt limit of 0, which switches that judgement off.
// The code two above it also loses its Pst limit and has its three voltage change limits scaled: a
// dmax of 4 with a scale of 1.5 becomes 6.
FlickerLimits flickerLimitsInUse(const harlo_ini& ini)
{
    FlickerLimits limits{misc(ini, HARLO_MISC_DT_LIMIT), misc(ini, HARLO_MISC_DMAX_LIMIT), misc(ini, HARLO_MISC_DC_LIMIT),
                         misc(ini, HARLO_MISC_PST_LIMIT), misc(ini, HARLO_MISC_PLT_LIMIT)};
    if (ini.class_code > HARLO_CLASS_FLICKER)
        limits.plt = 0.0f;
    if (ini.class_code == HARLO_CLASS_FLICKER + 2) {
        const float scale = misc(ini, HARLO_MISC_LIMIT_SCALE);
        limits.dt *= scale;
        limits.dmax *= scale;
        limits.dc *= scale;
        limits.pst = 0.0f;
    }
    return limits;
}

bool readFlickerSettings(const harlo_ini& ini, const setup_struct& setup, FlickerSettings& settings)
{
    settings = FlickerSettings{};
    if (!readBlockLayout(ini, settings) || !readScan(ini, setup, settings))
        return false;
    settings.sampleRate = ini.sample_rate;
    settings.nominalVoltage = ini.u_nominal;
    settings.nominalFrequency = ini.f_nominal;
    settings.settleBlocks = truncated(misc(ini, HARLO_MISC_SETTLE_BLOCKS));
    settings.minPeak = truncated(misc(ini, HARLO_MISC_FLICKER_MIN_PEAK));
    // The negated comparison also rejects a NaN voltage, which a plain test for zero or less would
    // let through.
    if (settings.settleBlocks < 1 || !(settings.nominalVoltage > 0.0f))
        return false;
    readProcedure(setup, settings);
    readLimits(ini, settings);

    settings.coefficients = coefficientsOfLimitSet(ini);
    const auto& given = settings.coefficients.c;
    if (!std::all_of(given.begin(), given.end(), [](float c) { return std::isfinite(c); }))
        return false;
    // Coefficients given by the limit set take precedence; the design runs only when that set is
    // left unset.
    if (!settings.coefficients.isSet())
        settings.coefficients = designFlickerCoefficients(settings.sampleRate, settings.nominalFrequency,
                                                          lampForNominalVoltage(settings.nominalVoltage));
    return true;
}

} // namespace harlo
