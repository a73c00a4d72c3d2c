#include "TrendHistory.h"

namespace harlo {

void TrendHistory::reserve(int32_t size)
{
    entries_.assign(static_cast<std::size_t>(size > 0 ? size : 0), history_struct{});
}

void TrendHistory::store(int32_t count, const history_struct& entry)
{
    if (entries_.empty() || count < 0)
        return;
    entries_[static_cast<std::size_t>(count) % entries_.size()] = entry;
}

const history_struct& TrendHistory::chronological(int32_t count, int32_t i) const
{
    const std::size_t size = entries_.size();
    const std::size_t oldest = static_cast<std::size_t>(count) > size ? static_cast<std::size_t>(count) % size : 0;
    return entries_[(oldest + static_cast<std::size_t>(i)) % size];
}

} // namespace harlo
