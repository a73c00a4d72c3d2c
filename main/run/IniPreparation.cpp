#include "IniPreparation.h"

#include "CalibrationChannels.h"
#include "CurrentRanges.h"
#include "NumberText.h"
#include "RunError.h"
#include "Text.h"
#include "WindowLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace harlo {
namespace {

// Records of the limits table that hold the limits of a setup, by the
// setup's limit integers.
enum LimitInteger { VoltageLimit = 0, SteadyStateLimit = 1, TransitoryLimit = 2, WaveshapeLimit = 3 };

// The record of the air-conditioner increments, in a table that holds it
// before its last record; the tables the program ships end with the system
// values in this position and hold no increments.
constexpr int AirConditionerRecord = 13;
// Power above which the air-conditioner increments apply, W.
constexpr double AirConditionerBasePower = 600.0;

// Value of the system row that the library takes as its limit code.
constexpr int RowCodeValue = 19;
// Values of the flicker rows that hold the limits (Plt, Pst, dc, dmax, d(t)).
constexpr int FirstFlickerLimit = 36;
constexpr int LastFlickerLimit = 40;

// The observation period of fluctuating harmonics, s, and the share of it
// that the 150 % allowance covers.
constexpr double ObservationSeconds = 150.0;
constexpr double AllowanceShare = 0.1;

int16_t toField(double value, const char* what)
{
    if (const std::optional<int16_t> rounded = roundToInt16(value))
        return *rounded;
    throw RunError(std::string(what) + " (" + formatGeneral(value) + ") does not fit its 16-bit field.");
}

void copyRow(float (&target)[HARLO_LIMIT_ENTRIES], const LimitRow& row, double factor = 1.0)
{
    for (int k = 0; k < HARLO_LIMIT_ENTRIES; ++k)
        target[k] = static_cast<float>(row[k] * factor);
}

// Whether the test reads a channel of the calibration copy: the voltage of
// each phase it measures and the current ranges it scans (all three, or the
// one the setup names), at 4p + range.
bool testReads(const setup_struct& setup, int channel)
{
    const int phases = setup.load_type == 0 ? 1 : 3;
    const int range = channel % kPhaseInputs;
    return channel / kPhaseInputs < phases
           && (range == 0 || setup.cur_chan == 0 || range == namedRange(setup.cur_chan));
}

// A channel the test reads with a gain of 0 (or one below 0 or not finite)
// would show 0 V or 0 A whatever the supply and the load, and the limits
// would pass it.
void refuseUnmeasuringGains(const harlo_ini& ini, const setup_struct& setup)
{
    for (int i = 0; i < 12; ++i) {
        const float gain = ini.chan_scale[i];
        if (!testReads(setup, i) || (std::isfinite(gain) && gain > 0.0f))
            continue;
        const cal_record& cal = setup.cal;
        throw RunError("The calibration #" + std::to_string(cal.calibration_num) + " gives "
                       + calibrationChannelName(recordChannelOfCopy(i)) + " the scale "
                       + formatGeneral(cal.Chan_scale[i]) + " and the gain " + formatGeneral(cal.Chan_coef[i])
                       + ": the test would measure nothing there. Calibrate the channel (cal_harlol), or correct "
                         "it in harlol_config.");
    }
}

void fillChannels(harlo_ini& ini, const setup_struct& setup)
{
    const cal_record& cal = setup.cal;
    for (int i = 0; i < 3; ++i)
        ini.max_range[i] = toField(cal.Max_range[i], "A maximum current range of the calibration");
    for (int i = 0; i < 12; ++i) {
        ini.chan_offset[i] = toField(cal.Chan_offset[i], "A channel offset of the calibration");
        ini.chan_scale[i] = cal.Chan_scale[i] * cal.Chan_coef[i];
    }
    refuseUnmeasuringGains(ini, setup);
}

// Only a record before the last is increments: the last holds the system
// values, which must never be added to a limit.
bool holdsIncrements(const LimitTableRows& limits) { return AirConditionerRecord < limits.recordCount(); }

std::string noIncrementsNote(const LimitTableRows& limits)
{
    return "The limits table " + limits.tableName().toStdString() + " holds no air-conditioner increments (record "
        + std::to_string(AirConditionerRecord) + " of " + std::to_string(limits.recordCount())
        + " is its system values): the air conditioner is judged against the plain steady-state limits.";
}

void fillHarmonicsRows(PreparedIni& prepared, const IniSources& sources, const LimitTableRows& limits)
{
    const setup_struct& setup = sources.setup;
    harlo_ini& ini = prepared.ini;
    const double margin = MarginFactor(setup);

    copyRow(ini.voltage_limits, limits.row(setup.limits[VoltageLimit], "the voltage limits"));

    const LimitRow steady = limits.row(setup.limits[SteadyStateLimit], "the steady-state limits");
    if (sources.Air_Conditioner == 1 && holdsIncrements(limits)) {
        // The limits of an air conditioner grow with its rated power above 600 W.
        const LimitRow increments = limits.row(AirConditionerRecord, "the air-conditioner increments");
        const double extraPower = double(setup.rated_value) - AirConditionerBasePower;
        for (int k = 0; k < HARLO_LIMIT_ENTRIES; ++k)
            ini.steady_limits[k] = static_cast<float>((steady[k] + extraPower * increments[k]) * margin);
    } else {
        if (sources.Air_Conditioner == 1)
            prepared.MonitorLines.push_back(noIncrementsNote(limits));
        copyRow(ini.steady_limits, steady, margin);
    }

    if (setup.test_cat == HARLO_TEST_STEADY_HARMONICS) {
        ini.offset_flag = 0;
    } else {
        ini.offset_flag = 1;
        copyRow(ini.transitory_limits, limits.row(setup.limits[TransitoryLimit], "the transitory limits"), margin);
    }

    prepared.ClassDCheck = false;
    if (setup.limits[WaveshapeLimit] != 0) {
        copyRow(ini.waveshape_table, limits.row(setup.limits[WaveshapeLimit], "the waveshape limits"));
        prepared.ClassDCheck = ini.waveshape_table[0] == -1.0f;
    } else {
        ini.waveshape_table[0] = 0.0f;
    }

    const LimitRow system = limits.lastRow();
    copyRow(ini.misc, system);
    prepared.LastRowCode = toField(system[RowCodeValue], "The limit code of the system values");
}

void fillFlickerRows(harlo_ini& ini, const setup_struct& setup, const LimitTableRows& limits)
{
    const int last = limits.recordCount();
    const int flickerRecord = setup.freq == 0 ? last - 2 : last - 1;
    copyRow(ini.misc, limits.lastRow());
    copyRow(ini.voltage_limits, limits.row(flickerRecord, "the flicker limits"));
    const double margin = setup.test_input.margin / 100.0;
    for (int k = FirstFlickerLimit; k <= LastFlickerLimit; ++k) {
        ini.misc[k] = static_cast<float>(ini.misc[k] * margin);
        ini.voltage_limits[k] = static_cast<float>(ini.voltage_limits[k] * margin);
    }
}

void fillTiming(harlo_ini& ini, const IniSources& sources)
{
    const AcquisitionParameters& acquisition = sources.acquisition;
    ini.sample_rate = acquisition.SampleRate;
    ini.window_samples = static_cast<float>(acquisition.SamplesPerWindow);
    ini.f_nominal = sources.SourceFrequency;
    ini.u_nominal = sources.SourceVoltage;
    // The card's window is analysed as the cycles it spans, which may differ
    // from the window choice (NI-DAQmx always samples 0.2 s): count those.
    const window_span span = spanOf(acquisition.SamplesPerWindow, acquisition.SampleRate, sources.SourceFrequency);
    if (span.wholeCycles <= 0)
        throw RunError("The acquisition's window of " + formatGeneral(acquisition.SamplesPerWindow) + " samples at "
                       + formatGeneral(acquisition.SampleRate) + " S/s spans no whole cycle of "
                       + formatGeneral(sources.SourceFrequency) + " Hz.");
    ini.windows_150s = toField(double(sources.SourceFrequency) * ObservationSeconds / span.wholeCycles,
                               "The number of windows in 150 s");
    ini.windows_150s_10pct = toField(ini.windows_150s * AllowanceShare, "A tenth of the windows in 150 s");
}

void fillDate(harlo_ini& ini, std::chrono::year_month_day date)
{
    ini.test_date[0] = toField(int(date.year()), "The year of the test");
    ini.test_date[1] = static_cast<int16_t>(unsigned(date.month()));
    ini.test_date[2] = static_cast<int16_t>(unsigned(date.day()));
}

} // namespace

std::optional<float> nominalVoltage(const setup_struct& setup)
{
    switch (setup.voltage) {
    case 0: return 120.0f;
    case 1: return 230.0f;
    case 2: return setup.other_voltage;
    }
    return std::nullopt;
}

double MarginFactor(const setup_struct& setup)
{
    const double margin = setup.test_input.margin / 100.0;
    constexpr int16_t Japanese = 1;
    constexpr int16_t ClassC = 2;
    if (setup.Limit_Type == Japanese && (setup.test_class != ClassC || setup.CD_Fixed == 1)) {
        const std::optional<float> voltage = nominalVoltage(setup);
        if (!voltage)
            throw RunError("The setup's voltage choice " + std::to_string(setup.voltage) + " is not 0, 1 or 2.");
        const double un = *voltage;
        if (!(un > 0.0))
            throw RunError("The setup's nominal voltage (" + formatGeneral(un) + " V) is not above 0.");
        return 230.0 / un * margin;
    }
    return margin;
}

PreparedIni prepareIni(const IniSources& sources, const harlo_ini& previous, const LimitTableRows& limits)
{
    const setup_struct& setup = sources.setup;
    PreparedIni prepared;
    harlo_ini& ini = prepared.ini;
    ini = previous;

    putFixedField(ini.source_text, sources.PowerSourceName);
    ini.save_code = setup.save_code;
    ini.ph_correct = setup.ph_correct;
    ini.cycles_per_window = sources.acquisition.WindowCycles;
    ini.channels = sources.acquisition.ChannelCount;
    ini.load_type = setup.load_type;
    fillChannels(ini, setup);
    ini.points_per_code = sources.acquisition.PointsPerCode;

    if (setup.test_cat < HARLO_TEST_FLICKER)
        fillHarmonicsRows(prepared, sources, limits);
    else
        fillFlickerRows(ini, setup, limits);

    fillTiming(ini, sources);
    fillDate(ini, sources.TestDate);
    return prepared;
}

} // namespace harlo
