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

    saveFlag_ = savesTwoBack(n, eventRun_);
    return saveFlag_;
}

bool SaveDecision::savesTwoBack(int32_t n, int32_t eventRun) const
{
    if (n < 3)
        return false;
    return int64_t{n} - delay_ <= first_ || isPeriodic(n) || (eventRun > 0 && eventRun < perFailure_);
}

bool SaveDecision::keepsAtEnd(int32_t block, int32_t last) const
{
    // The blocks before these two were decided as their turns came.
    if (block < 1 || block < last - 1 || block > last)
        return false;
    if (block == last || keeps(block))
        return true;
    // The count of blocks since a failure goes on at the block that never came.
    const int32_t nextRun = eventRun_ > 0 ? eventRun_ + 1 : 0;
    return savesTwoBack(block + 2, nextRun);
}

} // namespace harlo
