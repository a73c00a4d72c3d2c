/*
 * Keeps selected test windows in fixed-length vectors used as rings. The keep functions size their
 * ring if it is empty, let advance() choose the element, then copy the analysis records into it.
 * ReplayWindow is shared by all rings, so a harmonics window and its waves sit at the same index.
 */
#include "RecallRings.h"

#include <algorithm>

namespace harlo {
namespace {

// Flicker windows kept without an event: one every ten minutes.
constexpr int32_t FlickerKeptEvery = 600;

template <typename T> void sizeRing(std::vector<T>& ring, bool wanted)
{
    if (!wanted) {
        // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
        std::vector<T>().swap(ring);
        return;
    }
    ring.assign(RecallRings::Length, T{});
}

} // namespace

int16_t RecallRings::wrapAt(int16_t recallSize)
{
    if (recallSize == AllWindows)
        return Length;
    // The lower bound of 1 keeps the modulo in advance() from dividing by zero: 0 becomes 1, and
    // 800 becomes 500.
    return std::clamp<int16_t>(recallSize, 1, Length);
}

void RecallRings::reset(bool harmonics)
{
    // ReplayWindow is left as it is here, while release() sets it back to -1.
    RecallCount = 0;
    sizeRing(RecallStore, harmonics);
    sizeRing(RecallWaves, harmonics);
    sizeRing(RecallStoreF, !harmonics);
}

void RecallRings::release()
{
    RecallCount = 0;
    ReplayWindow = -1;
    std::vector<HarmonicsWindow>().swap(RecallStore);
    std::vector<harlo_waves>().swap(RecallWaves);
    std::vector<FlickerWindow>().swap(RecallStoreF);
}

int16_t RecallRings::advance(int16_t recallSize)
{
    const int16_t wrap = wrapAt(recallSize);
    ++RecallCount;
    // With a wrap of 100, -1 moves to 0 and 99 back to 0. If the size drops to 20 while the index
    // is 57, the next is 58 % 20 = 18. RecallCount goes on counting past the wrap.
    ReplayWindow = static_cast<int16_t>((ReplayWindow + 1) % wrap);
    return ReplayWindow;
}

void RecallRings::keepHarmonics(const AnalysisRecords& records, int16_t recallSize)
{
    if (RecallStore.empty())
        reset(true);
    const int16_t at = advance(recallSize);
    RecallStore[at] = {records.input, records.output, records.stats};
    RecallWaves[at] = records.waves;
}

int32_t RecallRings::newestKeptWindow(bool harmonics) const
{
    if (ReplayWindow < 0)
        return 0;
    const auto at = std::size_t(ReplayWindow);
    if (harmonics)
        return at < RecallStore.size() ? RecallStore[at].output.window_no : 0;
    return at < RecallStoreF.size() ? RecallStoreF[at].output.window_no : 0;
}

bool RecallRings::flickerWindowWorthKeeping(const harlo_output_f& output)
{
    // Window 0 would pass the modulo test, hence the check for a number above 0.
    return (output.window_no > 0 && output.window_no % FlickerKeptEvery == 0) || output.event_flag > 0;
}

void RecallRings::keepFlicker(const AnalysisRecords& records, int16_t recallSize)
{
    if (RecallStoreF.empty())
        reset(false);
    const int16_t at = advance(recallSize);
    RecallStoreF[at] = {records.input, records.output_f, records.stats_f};
}

} // namespace harlo
