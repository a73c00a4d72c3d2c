#include "CurrentOverRange.h"

#include <algorithm>

namespace harlo {

void CurrentOverRange::reset()
{
    overRange_ = {};
    windows_ = 0;
}

void CurrentOverRange::count(const harlo_output& output, int lastPhase)
{
    ++windows_;
    for (int p = 0; p <= std::min(lastPhase, HARLO_PHASES - 1); ++p)
        if (output.phase_values[p].current_over_range != 0.0f)
            ++overRange_[static_cast<std::size_t>(p)];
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

std::string CurrentOverRange::note() const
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
    return "Current over range in " + phases + ": the results rest on clipped samples.";
}

} // namespace harlo
