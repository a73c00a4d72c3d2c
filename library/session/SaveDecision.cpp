#include "SaveDecision.h"

namespace harlo {

SaveDecision::SaveDecision(const SessionParameters& parameters, int32_t totalWindows, int32_t delay,
                           int32_t severityPeriod)
    : first_(parameters.saves_first),
      periodic_(parameters.saves_periodic),
      perFailure_(parameters.saves_per_failure),
      totalWindows_(totalWindows),
      delay_(delay),
      severityPeriod_(severityPeriod)
{
}

bool SaveDecision::closesSeverityPeriod(int32_t block) const
{
    if (severityPeriod_ <= 0)
        return false;
    const int64_t window = int64_t{block} - delay_;
    return window > 0 && window % severityPeriod_ == 0;
}

bool SaveDecision::isPeriodic(int32_t n) const
{
    // A limit set without periodic saves (0 or less) asks for none.
    if (periodic_ <= 0)
        return false;
    const int64_t spacing = (int64_t{totalWindows_} - first_) / periodic_;
    // More periodic saves than blocks left: every block is one.
    if (spacing == 0)
        return true;
    return spacing > 0 && n % spacing == 0;
}

bool SaveDecision::decide(int32_t n, bool failsNow, bool failedBefore)
{
    if (failsNow)
        eventRun_ = 1;
    else if (failedBefore)
        eventRun_ += 1;
    else
        eventRun_ = 0;

    if (n < 3)
        saveFlag_ = false;
    else
        saveFlag_ = int64_t{n} - delay_ <= first_ || isPeriodic(n) || (eventRun_ > 0 && eventRun_ < perFailure_);
    return saveFlag_;
}

} // namespace harlo
