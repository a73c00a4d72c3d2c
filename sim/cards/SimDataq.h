#pragma once

#include "Dataq.h"
#include "SimCard.h"

#include <vector>

namespace harlo {

// A simulated DATAQ card. It keeps its own ring, allocated by
// di_buffer_alloc; once started it converts the list's channels one after the
// other, one conversion every `interval` ticks of its base clock, and
// delivers the average of k + 1 conversions for a list entry that asks for
// averaging with count k. di_buffer_status gives the position written next.
class SimDataq final : public SimCard, public Dataq {
public:
    using SimCard::SimCard;

    int16_t di_open() override;
    int16_t di_close() override;
    int16_t di_info(DataqInfo& info) override;
    int16_t di_info32(DataqInfo& info) override;
    int32_t di_buffer_alloc(int16_t mode, int16_t size) override;
    int16_t di_buffer_free(int16_t mode) override;
    int16_t di_list_length(int16_t entries, int16_t mode) override;
    int16_t di_inlist(const DataqChannelList& list) override;
    int16_t di_burst_rate(uint16_t interval) override;
    int16_t di_start_scan() override;
    int16_t di_stop_scan() override;
    int16_t di_buffer_status(int16_t mode) override;
    int16_t di_copy_buffer(int16_t start, std::span<int16_t> dest, int16_t count) override;
    int16_t di_digout(int16_t value) override;

    // Status of di_start_scan when the card is not set up.
    static constexpr int16_t NotReady = 3;

private:
    ScanTiming timing() const;

    std::vector<int16_t> ring_;
    int16_t listLength_ = 0;
    DataqChannelList list_ {};
    uint16_t interval_ = 0;
};

} // namespace harlo
