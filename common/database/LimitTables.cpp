// The limits tables and the thirteen records a new database starts with.

#include "IecHarmonicLimits.h"
#include "LimitFields.h"
#include "SchemaBuild.h"

#include <array>

namespace harlo::db::detail {
namespace {

namespace lf = limits::field;

// Value k of a record is field k + 2; for the harmonics records value n is
// the limit of harmonic order n.
using Values = std::array<double, 52>;

void set(Values& values, int field, double value) { values[field - lf::FirstValue] = value; }

SourceDefinition limitsTable(Source source, const QString& name)
{
    SourceDefinition table{source, DatabaseKind::Test, name, {int16("set_num"), text("set_name")}, {}};
    for (int field = lf::FirstValue; field <= lf::LastValue; ++field)
        table.columns.push_back(single(QStringLiteral("f%1").arg(field), 0.0));
    table.columns.push_back(text("Update_by", 0, QStringLiteral("None")));
    table.columns.push_back(date("Update_date"));
    table.columns.push_back(time("Update_time"));
    return table;
}

Values harmonicsValues(double (*limit)(int), double factor, double classDMinPower = 0.0)
{
    Values values{};
    set(values, lf::ClassDMinPowerOfSet, classDMinPower);
    for (int n = 2; n <= 50; ++n)
        values[n] = factor * limit(n);
    return values;
}

// The Class D waveform envelope of IEC 61000-3-2 (1995), Figure 2: over each
// half-period, centred on its peak, the current lies within the full peak for
// the middle third (π/3) and within 0.35 of it elsewhere. The analysis
// captures two mains cycles in 256 points with the current peak at point 128,
// 64 points a half-period, and compares |current| with the envelope: the full
// value holds within 64/6 points of every half-period's peak (points 0, 64,
// 128, 192 and 256). Value 0 at -1 switches the envelope test on; the odd
// values 3 to 25 are the ends of the segments, the even values 2 to 26 their
// levels.
Values waveshapeValues()
{
    constexpr double HalfPeriod = 64.0;
    constexpr double HalfWidth = HalfPeriod / 6.0;
    constexpr double Outside = 0.35;
    Values values{};
    values[0] = -1.0;
    int entry = 2;
    auto segment = [&](double level, double end) {
        values[entry] = level;
        values[entry + 1] = end;
        entry += 2;
    };
    for (double peak = 0.0; peak < 256.0; peak += HalfPeriod) {
        segment(1.0, peak + HalfWidth);
        segment(Outside, peak + HalfPeriod - HalfWidth);
    }
    while (entry < 26)
        segment(1.0, 256.0);
    values[26] = 1.0;
    return values;
}

// The flicker sets hold the flickermeter's filter coefficients and the
// calibration points of the diagnostic estimate. They stay zero: the analysis
// designs the IEC 61000-4-15 filters for the session's sample rate when no
// coefficients are given, and the calibration points share their first
// fields with the coefficients.
Values flickerValues() { return Values{}; }

// The parameters of the analysis. Limits come from the standards named;
// the other values are this system's defaults, which the lab tunes in the
// configuration editor.
Values miscValues()
{
    Values v{};
    // Harmonics.
    set(v, lf::FailWindowCode, 0);         // show and save the entire failed window
    set(v, lf::SavesFirst, 10);
    set(v, lf::SavesPeriodic, 100);
    set(v, lf::SavesPerFailure, 4);
    set(v, lf::VoltageDistortionBand, 10); // %
    set(v, lf::FrequencyTolerance, iec::SupplyFrequencyTolerance); // %
    set(v, lf::VoltageTolerance, iec::SupplyVoltageTolerance);     // %
    set(v, lf::EnvelopeLimit, 5.0);        // %: within the envelope for at least 95 % of each half-period
    set(v, lf::MinPeak, 100);              // A/D points
    set(v, lf::MinHarmonicCurrent, iec::MinHarmonicCurrent); // A
    set(v, lf::MinHarmonicPercent, iec::MinHarmonicPercent); // %
    set(v, lf::ShowFundamental, 0);
    set(v, lf::SmoothingWeight, 0);        // 0: weight from the filter time
    set(v, lf::ClassDMinPower, iec::ClassDMinimumPower);
    set(v, lf::ClassDMaxPower, iec::ClassDMaximumPower);
    set(v, lf::ClassDMinPowerRule, 1);     // below 75 W the waveform is not Class D
    set(v, lf::PrefilterTime, 10);         // s: A14 disregards the first 10 s after switching on
    set(v, lf::RollOff, 0);
    set(v, lf::VoltageCompensation, 0);
    // Flicker.
    set(v, lf::FlickerFailWindowCode, 0);
    set(v, lf::FlickerSavesFirst, 10);
    set(v, lf::FlickerSavesPeriodic, 100);
    set(v, lf::FlickerSavesPerFailure, 4);
    set(v, lf::FlickerLimitScale, 1.33);   // IEC 61000-3-3: dc, dmax, d(t) limits x 1.33 without Pst, Plt
    set(v, lf::InrushThresholdCurrent, 1.0); // A: the EUT counts as on above it
    set(v, lf::MinChange, 0.2);            // % (fields 32 and 33 alike: the steady-state band
    set(v, lf::ThreshDc, 0.2);             //    and the smallest change judged)
    set(v, lf::FrequencyLimit, 0.25);      // Hz: IEC 61000-3-3 test supply, 50 Hz ±0.5 %
    set(v, lf::VoltageTargetLimit, 4.6);   // V: IEC 61000-3-3 test supply, 230 V ±2 %
    set(v, lf::VoltageDeviationLimit, 10); // %
    set(v, lf::PltLimit, 0.65);            // IEC 61000-3-3, clause 5
    set(v, lf::PstLimit, 1.0);             // IEC 61000-3-3, clause 5
    set(v, lf::DcLimit, 3.3);              // %: IEC 61000-3-3, clause 5
    set(v, lf::DmaxLimit, 4.0);            // %: IEC 61000-3-3, clause 5
    set(v, lf::DtLimit, 3.3);              // %: IEC 61000-3-3, clause 5
    set(v, lf::VennicR, 0.4);              // Ω: reference impedance of IEC 61000-3-3, phase and
    set(v, lf::VennicL, 0.25);             // Ω:  neutral, 0.24 + 0.16 Ω and j0.15 + j0.10 Ω at 50 Hz
    set(v, lf::SettleBlocks, 10);          // one-second blocks for the steady reference
    set(v, lf::FlickerMinPeak, 100);       // A/D points
    set(v, lf::FlickerNormalisation, 1.0);
    set(v, lf::DtTime, 500);               // ms: IEC 61000-3-3, d(t) over 3.3 % for at most 500 ms
    set(v, lf::DistortionPercent, 5);      // %
    set(v, lf::StartingPhase, 0);          // degrees
    return v;
}

QVariantList record(int setNum, const QString& name, const Values& values)
{
    QVariantList row{setNum, name};
    for (double value : values)
        row.append(value);
    row.append(QStringLiteral("None"));
    row.append(QVariant()); // date of the last change
    row.append(QVariant()); // time of the last change
    return row;
}

} // namespace

std::vector<SourceDefinition> limitTables()
{
    return {limitsTable(Source::StandardLimits, "standard_limits"),
            limitsTable(Source::NewLimits, "new_limits"),
            limitsTable(Source::CustomerLimits, "customer_limits")};
}

std::vector<QVariantList> limitTableSeeds()
{
    const std::array<std::pair<QString, Values>, limits::RecordCount> records{{
        {"Supply voltage harmonics", harmonicsValues(iec::supplyVoltageLimit, 1.0)},
        {"Class A steady state", harmonicsValues(iec::classALimit, 1.0)},
        {"Class B steady state", harmonicsValues(iec::classBLimit, 1.0)},
        {"Class C steady state", harmonicsValues(iec::classCLimit, 1.0)},
        {"Class D steady state", harmonicsValues(iec::classDLimit, 1.0, iec::ClassDMinimumPower)},
        {"Class A transitory", harmonicsValues(iec::classALimit, iec::TransitoryFactor)},
        {"Class B transitory", harmonicsValues(iec::classBLimit, iec::TransitoryFactor)},
        {"Class C transitory", harmonicsValues(iec::classCLimit, iec::TransitoryFactor)},
        {"Class D transitory", harmonicsValues(iec::classDLimit, iec::TransitoryFactor, iec::ClassDMinimumPower)},
        {"Class D waveshape", waveshapeValues()},
        {"Flicker 50 Hz", flickerValues()},
        {"Flicker 60 Hz", flickerValues()},
        {"Miscellaneous parameters", miscValues()},
    }};
    std::vector<QVariantList> rows;
    for (int n = 0; n < limits::RecordCount; ++n)
        rows.push_back(record(n + 1, records[n].first, records[n].second));
    return rows;
}

} // namespace harlo::db::detail
