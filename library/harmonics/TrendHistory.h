#pragma once

#include "harlo_zarnl.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace harlo {

// The trend history of a replayed test: a ring of the last `size` entries,
// read out oldest first. Appending costs one entry's copy however long the
// history is. Only entries stored are ever read, so the ring is not cleared
// when it is made: a replay pays for the entries it stores, not for the
// history's size.
class TrendHistory {
public:
    // Makes room for `size` entries and empties the history. Throws
    // std::bad_alloc.
    void reserve(int32_t size);
    int32_t capacity() const { return static_cast<int32_t>(size_); }

    // Appends the entry that is number `count` (from 0) of the history.
    void store(int32_t count, const history_struct& entry);

    // Entry i (from 0, oldest first) of a history that has had `count`
    // entries appended; i < min(count, capacity).
    const history_struct& chronological(int32_t count, int32_t i) const;

    // The index group of the last query, forgotten when a replay starts.
    std::optional<index_group> lastQuery;

private:
    std::unique_ptr<history_struct[]> entries_;
    std::size_t size_ = 0;
};

} // namespace harlo
