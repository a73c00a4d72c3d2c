#include "FlickerSupplyNote.h"

#include "NumberText.h"

namespace harlo {
namespace {

constexpr int16_t SupplyFailures = HARLO_FLICKER_FAIL_VOLTAGE | HARLO_FLICKER_FAIL_FREQUENCY;

int lastPhase(const harlo_ini& ini) { return ini.load_type == 0 ? 0 : HARLO_PHASES - 1; }

} // namespace

void FlickerSupplyNote::reset() { *this = FlickerSupplyNote(); }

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
        if (output.phase[p].fail_bits & ~SupplyFailures)
            flickerFailed_ = true;
}

void FlickerSupplyNote::add(BothSides& sides, float value, float nominal)
{
    Beyond& side = sides[value < nominal ? Below : Above];
    ++side.windows;
    side.sum += value;
}

std::string FlickerSupplyNote::note(const harlo_ini& ini, bool failed) const
{
    std::string note = targetNote("voltage", voltage_, ini.u_nominal, ini.misc[HARLO_MISC_VOLT_TARGET_LIMIT], "V");
    const std::string frequency =
        targetNote("frequency", frequency_, ini.f_nominal, ini.misc[HARLO_MISC_FREQ_LIMIT], "Hz");
    if (!frequency.empty())
        note += (note.empty() ? "" : " ") + frequency;
    if (note.empty() || !failed)
        return note;
    return note + (flickerFailed_ ? " The flicker values failed their limits too."
                                  : " The Fail is the supply's, not the flicker limits': no flicker value failed "
                                    "its limit.");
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
                     std::to_string(beyond.windows) + " of " + std::to_string(windows_) + " windows of phase " +
                     char('A' + p) + ", at a mean of " + formatNumber(beyond.sum / beyond.windows, "0.00") + units;
        }
    }
    if (where.empty())
        return {};
    return "Supply " + std::string(quantity) + " outside " + formatGeneral(nominal) + units + " +/- " +
           formatGeneral(limit) + units + " (the limit set's " + quantity + " target): " + where + ".";
}

} // namespace harlo
