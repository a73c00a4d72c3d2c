/*
 * Maps ever-growing entry numbers onto a fixed ring by their remainder.
 */
#include "TrendHistory.h"

namespace harlo {

void TrendHistory::reserve(int32_t size)
{
    // Freed first, so old and new rings are never held together; if the allocation throws, the
    // history is left empty.
    entries_.reset();
    size_ = 0;
    if (size > 0) {
        entries_ = std::make_unique_for_overwrite<history_struct[]>(static_cast<std::size_t>(size));
        size_ = static_cast<std::size_t>(size);
    }
}

void TrendHistory::store(int32_t count, const history_struct& entry)
{
    if (size_ == 0 || count < 0)
        return;
    entries_[static_cast<std::size_t>(count) % size_] = entry;
}

const history_struct& TrendHistory::chronological(int32_t count, int32_t i) const
{
    // With 10 entries in a ring of 4, slot 2 holds the oldest, entry 6.
    const std::size_t oldest = static_cast<std::size_t>(count) > size_ ? static_cast<std::size_t>(count) % size_ : 0;
    return entries_[(oldest + static_cast<std::size_t>(i)) % size_];
}

} // namespace harlo
