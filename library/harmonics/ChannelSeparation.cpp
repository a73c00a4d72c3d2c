#include "ChannelSeparation.h"

#include <cstdlib>

namespace harlo {
namespace {

struct range_peak {
    int32_t magnitude = 0;
    int32_t index = 0;
};

range_peak peakOf(std::span<const int16_t> data, int32_t n, int32_t channels, int position, int16_t offset)
{
    range_peak peak;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t magnitude = std::abs(data[static_cast<std::size_t>(k) * channels + position] - offset);
        if (magnitude > peak.magnitude)
            peak = {magnitude, k};
    }
    return peak;
}

int16_t toPoints(int32_t value) { return static_cast<int16_t>(value); }

} // namespace

scan_settings makeScanSettings(const harlo_ini& ini, int currentRanges, int analysisCode, int16_t minPeak)
{
    scan_settings settings;
    settings.channels = ini.channels;
    const bool shortPhase = (analysisCode == 10 || analysisCode == 12) && ini.load_type == 0;
    settings.channelsPerPhase = shortPhase ? 3 : 4;
    settings.currentRanges = currentRanges;
    for (int r = 0; r < 3; ++r)
        settings.maxRange[r] = ini.max_range[r];
    for (int c = 0; c < 12; ++c) {
        settings.offset[c] = ini.chan_offset[c];
        settings.scale[c] = ini.chan_scale[c];
    }
    settings.minPeak = minPeak;
    return settings;
}

bool scanSettingsUsable(const scan_settings& settings, int highestPhase)
{
    if (settings.currentRanges < 0 || settings.currentRanges > 3)
        return false;
    if (settings.currentRanges != 0 && (settings.fixedRange() < 1 || settings.fixedRange() > 3))
        return false;
    // Every phase needs its voltage and at least one current position.
    const int lastPosition =
        settings.currentRanges == 0 ? settings.channelsPerPhase * highestPhase + 1 : 2 * highestPhase + 1;
    return lastPosition < settings.channels;
}

int16_t extract_phase_channels(std::span<const int16_t> data, int32_t n, int phase, const scan_settings& settings,
                               std::span<int16_t> v, std::span<int16_t> i, channel_info& info)
{
    const int32_t channels = settings.channels;
    const int cpp = settings.channelsPerPhase;
    const int base = cpp * phase;
    int16_t result = EXTRACT_NORMAL;
    int voltagePosition = 0;
    int currentPosition = 0;
    int16_t currentOffset = 0;
    range_peak peak;

    if (settings.currentRanges == 0) {
        // A scan too short for the third range (one phase on three channels)
        // holds two: the position after them is past the scan.
        const int ranges = settings.rangesOfPhase(phase);
        range_peak peaks[3];
        for (int r = 1; r <= ranges; ++r)
            peaks[r - 1] = peakOf(data, n, channels, base + r, settings.offset[base + r]);
        int range = 1;
        if (peaks[0].magnitude < settings.maxRange[0]) {
            range = 1;
            if (peaks[0].magnitude < std::abs(settings.minPeak))
                result = EXTRACT_TOO_WEAK;
        } else if (peaks[1].magnitude < settings.maxRange[1]) {
            range = 2;
        } else if (ranges == 3 && peaks[2].magnitude < settings.maxRange[2]) {
            range = 3;
        } else {
            result = EXTRACT_OVER_RANGE;
            range = 1;
        }
        peak = result == EXTRACT_OVER_RANGE ? peaks[ranges - 1] : peaks[range - 1];
        info.range = static_cast<int16_t>(range);
        voltagePosition = base;
        currentPosition = base + range;
        currentOffset = settings.offset[base + range];
    } else {
        const int range = settings.fixedRange();
        voltagePosition = 2 * phase;
        currentPosition = 2 * phase + 1;
        currentOffset = settings.offset[base + range];
        peak = peakOf(data, n, channels, currentPosition, currentOffset);
        if (peak.magnitude < std::abs(settings.minPeak))
            result = EXTRACT_TOO_WEAK;
        else if (settings.maxRange[range - 1] < peak.magnitude)
            result = EXTRACT_OVER_RANGE;
        info.range = static_cast<int16_t>(range);
    }

    const int16_t voltageOffset = settings.offset[base];
    for (int32_t k = 0; k < n; ++k) {
        const std::size_t scan = static_cast<std::size_t>(k) * channels;
        v[k] = toPoints(data[scan + voltagePosition] - voltageOffset);
        i[k] = toPoints(data[scan + currentPosition] - currentOffset);
    }
    info.peak = toPoints(peak.magnitude);
    info.peak_index = peak.index;
    return result;
}

} // namespace harlo
