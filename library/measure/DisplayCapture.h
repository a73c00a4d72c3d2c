#pragma once

// The waveform blocks that a failing window leaves for the display and the
// data file: a harmonics window's voltage or current, or a flicker block's
// event voltage.

#include "harlo_zarnl.h"

#include <cstdint>
#include <span>

namespace harlo {

// Every `step`-th sample of a window, `count` of them: the samples a window
// shows, read in place rather than copied out.
struct shown_samples {
    const int16_t* data = nullptr;
    int32_t count = 0;
    int32_t step = 1;

    // Sample k of those shown; 0 beyond them.
    int16_t at(std::size_t k) const
    {
        return k < static_cast<std::size_t>(count) ? data[k * static_cast<std::size_t>(step)] : int16_t{0};
    }
};

// How a harmonics window is shown in its 256 display points.
struct display_capture_layout {
    int analysisCode = 10;      // the setup's window_cycles
    bool threePhase = false;
    bool interharmonics = false; // the setup's interharm_on
    int32_t blockSamples = 0;   // samples per channel of the block
    float failWindowCode = 0.0f; // 0: points spread over the window; else the first 256 samples
};

// Captures a harmonics window (`n` samples per channel) into a wave block:
// blockNo and scale, then the points; `samples` are those the window shows
// (fewer than n after the analysis has decimated it). Points that would lie
// beyond them, and the rest up to 256, are 0.
void capture_display_wave(wave_block& out, shown_samples samples, int32_t n, float scale, int32_t blockNo,
                          const display_capture_layout& layout);

// Captures the 400-point event waveform of a flicker block: points spread
// over the block when flickerWaveCode is 0, else its first 400 samples; the
// scaled copy goes to eventWave. Points beyond the block are 0.
void capture_display_wave(event_wave_block& out, std::span<float, 400> eventWave, std::span<const int16_t> samples,
                          float scale, int32_t blockNo, float flickerWaveCode);

} // namespace harlo
