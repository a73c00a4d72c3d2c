#include "CurrentOverRange.h"

#include "CurrentRanges.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>

namespace harlo {

void CurrentOverRange::reset() { *this = CurrentOverRange(); }

void CurrentOverRange::count(const harlo_output& output, int32_t window, int lastPhase)
{
    if (window < 1)
        return;
    ++windows_;
    for (int p = 0; p <= std::min(lastPhase, HARLO_PHASES - 1); ++p) {
        const harlo_phase_values& values = output.phase_values[p];
        if (values.current_over_range == 0.0f)
            continue;
        if (!any()) {
            rangePeak_ = values.current_range_peak;
            range_ = static_cast<int>(values.current_range);
        }
        ++overRange_[static_cast<std::size_t>(p)];
        clipped_ = clipped_ || values.current_clipped != 0.0f;
    }
}

bool CurrentOverRange::any() const
{
    return std::any_of(overRange_.begin(), overRange_.end(), [](int32_t windows) { return windows > 0; });
}

std::string CurrentOverRange::runningText() const
{
    if (!any())
        return {};
    return " (current over range in " + std::to_string(*std::max_element(overRange_.begin(), overRange_.end())) +
           " windows)";
}

std::string CurrentOverRange::note(bool allRanges) const
{
    std::string phases;
    for (std::size_t p = 0; p < overRange_.size(); ++p) {
        if (overRange_[p] == 0)
            continue;
        phases += phases.empty() ? std::to_string(overRange_[p]) + " of " + std::to_string(windows_) + " windows"
                                 : ", " + std::to_string(overRange_[p]);
        phases += " of phase " + std::string(1, char('A' + p));
    }
    if (phases.empty())
        return {};
    return "Current over range in " + phases + ": " + cause(allRanges) + ".";
}

// The usable peak the current passed, of the range it was read on: the
// card's highest, or a lower one where the test scans no higher. Clipped
// samples make every result of their windows doubtful besides; without them
// the samples are the current's own, read past that peak.
std::string CurrentOverRange::cause(bool allRanges) const
{
    const std::string range = !allRanges              ? "the range the test scans"
                              : range_ == kHighRange ? "the card's highest range"
                                                     : "the highest range the test scans";
    const float tenthsOfAmps = std::round(rangePeak_ * 10.0f) / 10.0f;
    const std::string beyond = "the current went beyond " + range + " (" + formatGeneral(tenthsOfAmps) + " A peak)";
    return clipped_ ? beyond + ", and the results rest on clipped samples" : beyond;
}

} // namespace harlo
