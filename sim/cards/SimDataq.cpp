/*
 * Answers the DATAQ driver calls from a simulated acquisition. The set-up calls only store the
 * ring, the list, its length and the interval; di_start_scan has timing() turn them into a
 * schedule and hands that to the stream together with the ring. The status and copy calls run
 * catchUp() before they use the ring, so its contents follow the clock. Ring, list length and
 * interval may be set in any order, but all three must be there before the start.
 */
#include "SimDataq.h"

#include <algorithm>
#include <array>

namespace harlo {
namespace {

// The list's channels, entry by entry: what the log shows of it.
std::array<int16_t, std::tuple_size_v<DataqChannelList>> channelsOf(const DataqChannelList& list)
{
    std::array<int16_t, std::tuple_size_v<DataqChannelList>> channels {};
    for (std::size_t j = 0; j < list.size(); ++j)
        channels[j] = list[j].channel();
    return channels;
}

} // namespace

int16_t SimDataq::di_open()
{
    log("di_open");
    return static_cast<int16_t>(injected("di_open").value_or(0));
}

int16_t SimDataq::di_close()
{
    log("di_close");
    return 0;
}

int16_t SimDataq::di_info(DataqInfo& info)
{
    log("di_info", info.bytes);
    info.setSerial(config().serial);
    return 0;
}

int16_t SimDataq::di_info32(DataqInfo& info)
{
    log("di_info32", info.bytes);
    info.setSerial(config().serial);
    return 0;
}

int32_t SimDataq::di_buffer_alloc(int16_t mode, int16_t size)
{
    log("di_buffer_alloc", mode, size);
    // The signed argument carries an unsigned count: -32768 asks for a ring of 32768 samples.
    const auto samples = static_cast<uint16_t>(size);
    const auto& failing = config().allocFailSizes;
    if (samples == 0 || std::find(failing.begin(), failing.end(), samples) != failing.end())
        return 0;
    // The stream was started on ring_'s memory, which assign may move, so it has to stop first. A
    // refused size returns above and leaves the old ring and a running scan as they were.
    stream().stop();
    ring_.assign(samples, 0);
    return 1;
}

int16_t SimDataq::di_buffer_free(int16_t mode)
{
    log("di_buffer_free", mode);
    stream().stop();
    ring_.clear();
    return 0;
}

int16_t SimDataq::di_list_length(int16_t entries, int16_t mode)
{
    log("di_list_length", entries, mode);
    // A negative count becomes 0, which di_start_scan refuses, and 20 becomes 16. The result
    // limits how far timing() reads into list_.
    listLength_ = std::clamp<int16_t>(entries, 0, 16);
    return 0;
}

int16_t SimDataq::di_inlist(const DataqChannelList& list)
{
    log("di_inlist", listed(channelsOf(list)));
    list_ = list;
    return 0;
}

int16_t SimDataq::di_burst_rate(uint16_t interval)
{
    log("di_burst_rate", interval);
    interval_ = interval;
    return 0;
}

ScanTiming SimDataq::timing() const
{
    ScanTiming timing;
    // An interval of 100 ticks at a true clock of 50000 Hz is 2 ms for each conversion.
    timing.conversionSeconds = interval_ / config().trueClock(config().baseClock);
    int conversions = 0;
    for (int j = 0; j < listLength_; ++j) {
        const DataqListEntry& entry = list_[j];
        // A negative averaging count is taken as 0. With 2 ms conversions, a plain entry and one
        // averaging with count 3 need 1 + 4 = 5 conversions, so the scan lasts 10 ms.
        const int count = entry.averaging() ? std::max(0, int(entry.averagingCount())) + 1 : 1;
        timing.entries.push_back({entry.channel(), count, j});
        conversions += count;
    }
    timing.scanSeconds = conversions * timing.conversionSeconds;
    return timing;
}

int16_t SimDataq::di_start_scan()
{
    log("di_start_scan");
    // An injected status wins over the set-up check below.
    if (const auto status = injected("di_start_scan"))
        return static_cast<int16_t>(*status);
    if (ring_.empty() || listLength_ == 0 || interval_ == 0)
        return NotReady;
    stream().start(timing(), ring_, clock().tickCount());
    return 0;
}

int16_t SimDataq::di_stop_scan()
{
    log("di_stop_scan");
    // Samples due up to now still reach the ring, where di_copy_buffer can fetch them after the
    // stop.
    catchUp();
    stream().stop();
    return 0;
}

int16_t SimDataq::di_buffer_status(int16_t mode)
{
    log("di_buffer_status", mode);
    if (const auto status = pollFault())
        return static_cast<int16_t>(*status);
    const uint64_t delivered = catchUp();
    // The running total becomes a ring position: 2500 samples in a ring of 1000 give 500. An empty
    // ring would mean a division by zero.
    return ring_.empty() ? 0 : static_cast<int16_t>(delivered % ring_.size());
}

int16_t SimDataq::di_copy_buffer(int16_t start, std::span<int16_t> dest, int16_t count)
{
    log("di_copy_buffer", start, dest, count);
    if (ring_.empty())
        return 0;
    catchUp();
    // Start and count are read as unsigned, and the copy wraps: in a ring of 1000, start 900 and
    // count 200 read 900 to 999, then 0 to 99.
    const std::size_t from = static_cast<uint16_t>(start) % ring_.size();
    const std::size_t n = std::min<std::size_t>(static_cast<uint16_t>(count), dest.size());
    for (std::size_t i = 0; i < n; ++i)
        dest[i] = ring_[(from + i) % ring_.size()];
    return 0;
}

int16_t SimDataq::di_digout(int16_t value)
{
    log("di_digout", value);
    // Bit 2 alone drives the relay: 5 raises the line, 3 lowers it.
    setRelayLine((value & 4) != 0);
    return 0;
}

} // namespace harlo
