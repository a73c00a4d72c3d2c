#pragma once

#include "DataFile.h"
#include "SaveDecision.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace harlo {

// The last three blocks of a live test, held back so that the blocks before
// a failure can still be saved. Block n lives in slot (n - 1) mod 3; when
// block n is stored, block n - 2 is written if the save decision keeps it.
template <typename Record>
class RecordRing {
public:
    void start(const SaveDecision& decision)
    {
        decision_ = decision;
        slots_ = {};
        ringSlot_ = 0;
    }

    // The slot to fill with block n's records.
    Record& slotOfBlock(int32_t n) { return slots_[slotIndex(n)]; }

    // Decides on block n (already in its slot) and writes block n - 2 when it
    // is kept. Writes nothing when `file` is null (no data file kept).
    FileStatus store(int32_t n, bool failsNow, bool failedBefore, DataFileWriter* file)
    {
        ringSlot_ = slotIndex(n - 2);
        decision_.decide(n, failsNow, failedBefore);
        return writeIfKept(n - 2, file);
    }

    // At the end of the test, after block n: block n - 1 when the save
    // decision keeps it, then block n, the test's last, whatever ended it.
    FileStatus flush(int32_t n, DataFileWriter* file)
    {
        for (const int32_t block : {n - 1, n}) {
            if (!decision_.keepsAtEnd(block, n))
                continue;
            if (const FileStatus status = write(block, file); status != FileStatus::Ok)
                return status;
        }
        return FileStatus::Ok;
    }

    const SaveDecision& decision() const { return decision_; }
    std::size_t ringSlot() const { return ringSlot_; }

private:
    static std::size_t slotIndex(int32_t n) { return static_cast<std::size_t>(((n - 1) % 3 + 3) % 3); }

    FileStatus writeIfKept(int32_t block, DataFileWriter* file)
    {
        return decision_.keeps(block) ? write(block, file) : FileStatus::Ok;
    }

    FileStatus write(int32_t block, DataFileWriter* file)
    {
        if (!file || !file->isOpen())
            return FileStatus::Ok;
        return file->append(slots_[slotIndex(block)]);
    }

    std::array<Record, 3> slots_{};
    SaveDecision decision_;
    std::size_t ringSlot_ = 0;
};

} // namespace harlo
