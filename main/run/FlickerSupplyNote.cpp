#include "FlickerSupplyNote.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace harlo {
namespace {

constexpr int16_t SupplyFailures = HARLO_FLICKER_FAIL_VOLTAGE | HARLO_FLICKER_FAIL_FREQUENCY;

int lastPhase(const harlo_ini& ini) { return ini.load_type == 0 ? 0 : HARLO_PHASES - 1; }

std::string phaseName(std::size_t p) { return std::string("phase ") + char('A' + p); }

// The half-cycles of a block: one second of the mains.
int halfCyclesOfBlock(const harlo_ini& ini)
{
    const int halfCycles = static_cast<int>(std::trunc(2.0f * ini.f_nominal));
    return std::clamp(halfCycles, 0, static_cast<int>(std::size(half_cycle_set{}.rms)));
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k)
        text += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
    return text;
}

// A flicker limit as the note names it, and how its worst value and its
// limit read.
struct NamedLimit {
    int16_t failBit;
    const char* name;
    const char* pattern;
    const char* unit;
};

constexpr NamedLimit NamedLimits[] = {
    {HARLO_FLICKER_FAIL_TMAX, "Tmax", "0.0", " ms"},
    {HARLO_FLICKER_FAIL_DMAX, "dmax", "0.00", " %"},
    {HARLO_FLICKER_FAIL_DC, "dc", "0.00", " %"},
    {HARLO_FLICKER_FAIL_PST, "Pst", "0.000", ""},
    {HARLO_FLICKER_FAIL_PLT, "Plt", "0.000", ""},
    {HARLO_FLICKER_FAIL_DEVIATION, "the half-cycles' deviation from the reference voltage", "0.00", " %"},
};

// The larger in size, with its sign.
float larger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

// The worst value of the test of a limit on phase p, as the report's tables
// give it, and the limit it was judged by.
std::array<float, 2> worstAndLimit(int16_t failBit, std::size_t p, const harlo_ini& ini,
                                   const FlickerVerdictRecords& records)
{
    const harlo_output_f& output = records.output;
    const flicker_phase& results = output.phase[p];
    const harlo_stats_f& stats = records.stats;
    switch (failBit) {
    case HARLO_FLICKER_FAIL_TMAX: return {output.tmax_ms[p], records.tmaxLimitMs};
    case HARLO_FLICKER_FAIL_DMAX: return {results.dmax_peak.value, stats.lim_dmax};
    case HARLO_FLICKER_FAIL_DC: return {results.dc_max.value, stats.lim_dc};
    case HARLO_FLICKER_FAIL_PST: return {results.pst_rec.maximum, stats.lim_pst};
    case HARLO_FLICKER_FAIL_PLT: return {results.plt_rec.maximum, stats.lim_plt};
    default: return {larger(results.dev_low, results.dev_high), ini.misc[HARLO_MISC_VOLT_DEV_LIMIT]};
    }
}

} // namespace

void FlickerSupplyNote::reset() { *this = FlickerSupplyNote(); }

void FlickerSupplyNote::countSettling(const harlo_output_f& output, const harlo_ini& ini)
{
    const int halfCycles = halfCyclesOfBlock(ini);
    for (int p = 0; p <= lastPhase(ini); ++p) {
        const auto at = static_cast<std::size_t>(p);
        std::vector<float>& values = settlingHalfCycles_[at];
        values.insert(values.end(), output.v_bank[p].rms, output.v_bank[p].rms + halfCycles);
        if (output.window_no < 0)
            continue;
        // The last settling block carries the reference voltage, the
        // supply's level: a half-cycle that kept less than half its power
        // had the supply for less than half its time.
        // A phase the analysis did not read (the compensation arrangement
        // reads phase A alone) has no reference and no half-cycles.
        const float reference = output.frequency[p];
        const float missingBelow = reference / std::sqrt(2.0f);
        const bool read = reference > 0.0f && std::any_of(values.begin(), values.end(), [](float v) { return v > 0.0f; });
        if (read)
            missingHalfCycles_[at] += static_cast<int32_t>(
                std::count_if(values.begin(), values.end(), [missingBelow](float v) { return v < missingBelow; }));
        values.clear();
    }
}

void FlickerSupplyNote::count(const harlo_output_f& output, const harlo_ini& ini)
{
    ++windows_;
    for (int p = 0; p <= lastPhase(ini); ++p) {
        const flicker_phase& phase = output.phase[p];
        const auto at = static_cast<std::size_t>(p);
        if (phase.fail_bits & HARLO_FLICKER_FAIL_VOLTAGE)
            add(voltage_[at], phase.mean_rms, ini.u_nominal);
        if (phase.fail_bits & HARLO_FLICKER_FAIL_FREQUENCY)
            add(frequency_[at], output.frequency[p], ini.f_nominal);
    }
    noteFlickerFailures(output, ini);
}

void FlickerSupplyNote::countLate(const harlo_output_f& output, const harlo_ini& ini)
{
    noteFlickerFailures(output, ini);
}

void FlickerSupplyNote::noteFlickerFailures(const harlo_output_f& output, const harlo_ini& ini)
{
    for (int p = 0; p <= lastPhase(ini); ++p)
        failedLimits_[static_cast<std::size_t>(p)] |= static_cast<int16_t>(output.phase[p].fail_bits & ~SupplyFailures);
}

void FlickerSupplyNote::add(BothSides& sides, float value, float nominal)
{
    Beyond& side = sides[value < nominal ? Below : Above];
    ++side.windows;
    side.sum += value;
}

std::string FlickerSupplyNote::note(const harlo_ini& ini, bool failed, const FlickerVerdictRecords& records) const
{
    std::string targets = targetNote("voltage", voltage_, ini.u_nominal, ini.misc[HARLO_MISC_VOLT_TARGET_LIMIT], "V");
    const std::string frequency =
        targetNote("frequency", frequency_, ini.f_nominal, ini.misc[HARLO_MISC_FREQ_LIMIT], "Hz");
    if (!frequency.empty())
        targets += (targets.empty() ? "" : " ") + frequency;
    std::string note = settlingNote(ini);
    if (!targets.empty())
        note += (note.empty() ? "" : " ") + targets;
    if (!failed)
        return note;
    const std::string limits = failedLimits(ini, records);
    std::string whose;
    if (!limits.empty())
        whose = std::string("The flicker values failed their limits") + (targets.empty() ? "" : " too") + ": " +
                limits + ".";
    else if (!targets.empty())
        whose = "The Fail is the supply's, not the flicker limits': no flicker value failed its limit.";
    if (!whose.empty())
        note += (note.empty() ? "" : " ") + whose;
    return note;
}

// "Supply missing for 0.90 s of phase A in the settling blocks, which are
// not judged; the reference voltage is the supply's level while it was
// there."
std::string FlickerSupplyNote::settlingNote(const harlo_ini& ini) const
{
    std::vector<std::string> missing;
    const double halfCycleSeconds = 0.5 / ini.f_nominal;
    for (std::size_t p = 0; p < missingHalfCycles_.size(); ++p)
        if (missingHalfCycles_[p] > 0)
            missing.push_back(formatNumber(missingHalfCycles_[p] * halfCycleSeconds, "0.00") + " s of " +
                              phaseName(p));
    if (missing.empty())
        return {};
    return "Supply missing for " + listed(missing) +
           " in the settling blocks, which are not judged; the reference voltage is the supply's level while it "
           "was there.";
}

// "Tmax 610.0 ms of phase A (limit 500.0 ms); dmax 100.00 % of phase A and
// 99.80 % of phase B (limit 4.00 %)"
std::string FlickerSupplyNote::failedLimits(const harlo_ini& ini, const FlickerVerdictRecords& records) const
{
    std::vector<std::string> named;
    for (const NamedLimit& limit : NamedLimits) {
        std::vector<std::string> phases;
        float judgedBy = 0.0f;
        for (std::size_t p = 0; p < failedLimits_.size(); ++p) {
            if (!(failedLimits_[p] & limit.failBit))
                continue;
            const auto [worst, limitValue] = worstAndLimit(limit.failBit, p, ini, records);
            phases.push_back(formatNumber(worst, limit.pattern) + limit.unit + " of " + phaseName(p));
            judgedBy = limitValue;
        }
        if (!phases.empty())
            named.push_back(std::string(limit.name) + " " + listed(phases) + " (limit " +
                            formatNumber(judgedBy, limit.pattern) + limit.unit + ")");
    }
    const harlo_output_f& output = records.output;
    if (records.dmax24Test && std::abs(output.dmax24_result) > records.stats.lim_dmax)
        named.push_back("the average dmax of the 24 steps " + formatNumber(output.dmax24_result, "0.00") +
                        " % (limit " + formatNumber(records.stats.lim_dmax, "0.00") + " %)");
    std::string text;
    for (const std::string& item : named)
        text += (text.empty() ? "" : "; ") + item;
    return text;
}

// "Supply voltage outside 230 V +/- 4.6 V (the limit set's voltage target):
// below it in 2 of 12 windows of phase A, at a mean of 224.00 V; ..."
std::string FlickerSupplyNote::targetNote(const char* quantity, const PhaseSides& found, float nominal, float limit,
                                          const char* unit) const
{
    static constexpr const char* SideWords[Sides] = {"below", "above"};
    const std::string units = std::string(" ") + unit;
    std::string where;
    for (std::size_t p = 0; p < found.size(); ++p) {
        for (int side = Below; side < Sides; ++side) {
            const Beyond& beyond = found[p][static_cast<std::size_t>(side)];
            if (beyond.windows == 0)
                continue;
            where += (where.empty() ? "" : "; ") + std::string(SideWords[side]) + " it in " +
                     std::to_string(beyond.windows) + " of " + std::to_string(windows_) + " windows of " +
                     phaseName(p) + ", at a mean of " + formatNumber(beyond.sum / beyond.windows, "0.00") + units;
        }
    }
    if (where.empty())
        return {};
    return "Supply " + std::string(quantity) + " outside " + formatGeneral(nominal) + units + " +/- " +
           formatGeneral(limit) + units + " (the limit set's " + quantity + " target): " + where + ".";
}

} // namespace harlo
