#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace harlo {

// The information record that di_info fills; the program reads one field of
// it, the card serial: a little-endian 32-bit integer at byte 88.
struct DataqInfo {
    static constexpr std::size_t SerialOffset = 88;
    std::array<uint8_t, 112> bytes {};

    int32_t serial() const;
    void setSerial(int32_t serial);
};

// One entry of the list that di_inlist takes: word 0 the channel, word 6
// averaging on (1), word 7 the averaging count k (k + 1 conversions make one
// delivered sample).
struct DataqListEntry {
    std::array<int16_t, 8> words {};
    int16_t channel() const { return words[0]; }
    bool averaging() const { return words[6] == 1; }
    int16_t averagingCount() const { return words[7]; }
};
using DataqChannelList = std::array<DataqListEntry, 16>;

// The DATAQ card driver, as the acquisition code calls it. Sizes, positions
// and counts pass as 16-bit values and are taken as unsigned by the driver.
// The driver keeps its own ring: the buffer that di_buffer_alloc allocates.
class Dataq {
public:
    virtual ~Dataq() = default;

    // 0 when a card is present and opens; opening again after di_close works.
    virtual int16_t di_open() = 0;
    virtual int16_t di_close() = 0;
    virtual int16_t di_info(DataqInfo& info) = 0;
    virtual int16_t di_info32(DataqInfo& info) = 0;
    // Non-zero when a ring of `size` samples was allocated.
    virtual int32_t di_buffer_alloc(int16_t mode, int16_t size) = 0;
    virtual int16_t di_buffer_free(int16_t mode) = 0;
    // The scan: the first `entries` entries of the list, in list order.
    virtual int16_t di_list_length(int16_t entries, int16_t mode) = 0;
    virtual int16_t di_inlist(const DataqChannelList& list) = 0;
    // One conversion every `interval` ticks of the card's base clock.
    virtual int16_t di_burst_rate(uint16_t interval) = 0;
    // 0 when sampling started.
    virtual int16_t di_start_scan() = 0;
    virtual int16_t di_stop_scan() = 0;
    // The ring position the card writes next, in samples of all channels.
    virtual int16_t di_buffer_status(int16_t mode) = 0;
    // Copies `count` raw samples from the ring at `start`, wrapping at the
    // ring's end; never more than `dest` holds.
    virtual int16_t di_copy_buffer(int16_t start, std::span<int16_t> dest, int16_t count) = 0;
    // Writes the whole digital output byte; bit 2 is the impedance relay line.
    virtual int16_t di_digout(int16_t value) = 0;

    // The driver that is not installed: every call throws DriverUnavailable.
    static std::unique_ptr<Dataq> absent();
};

} // namespace harlo
