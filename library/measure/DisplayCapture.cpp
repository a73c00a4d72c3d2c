/*
 * Fills the fixed-size waveform blocks, 256 points for a harmonics window and 400 for a flicker
 * block. Both captures record the block number and scale, then take raw samples at a regular step,
 * with zeros where the points run past the samples. The points stay unscaled beside their scale;
 * the event capture also writes a scaled copy.
 */
#include "DisplayCapture.h"

#include <algorithm>

namespace harlo {
namespace {

int16_t pointAt(std::span<const int16_t> samples, std::size_t index)
{
    return index < samples.size() ? samples[index] : int16_t{0};
}

bool isStandardWindow(int analysisCode) { return analysisCode == 10 || analysisCode == 12; }

// The step between display points: the window spread over the display,
// halved for three phases except where the window is the decimated or the
// short form of the 10- and 12-cycle analysis.
int pointStep(const display_capture_layout& layout)
{
    if (layout.failWindowCode != 0.0f)
        return 1;
    // The cycle count serves as the step: at 16, 256 points cover 4096 samples, and halved to 8
    // they cover 2048.
    const int cycles = isStandardWindow(layout.analysisCode) ? layout.analysisCode : 16;
    int phasesShown = layout.threePhase ? 2 : 1;
    const bool shortOrLong = (layout.blockSamples >= 2042 && layout.blockSamples <= 2054) || layout.blockSamples >= 6001;
    // With three phases and code 10, a block of 2048 samples keeps step 10, while one of 4096
    // takes step 5.
    if (layout.threePhase && (layout.interharmonics || isStandardWindow(layout.analysisCode)) && shortOrLong)
        phasesShown = 1;
    return cycles / phasesShown;
}

} // namespace

void capture_display_wave(wave_block& out, shown_samples samples, int32_t n, float scale, int32_t blockNo,
                          const display_capture_layout& layout)
{
    out.block_no = blockNo;
    out.scale = scale;
    const int cycles = isStandardWindow(layout.analysisCode) ? layout.analysisCode : 16;
    // A window of 160 samples with code 10 gives 16 points; a negative n gives none.
    const int32_t points = n <= 256 ? std::max(n, 0) / cycles : 256;
    const auto step = static_cast<std::size_t>(pointStep(layout));
    for (int32_t k = 0; k < 256; ++k)
        out.samples[k] = k < points ? samples.at(step * static_cast<std::size_t>(k)) : int16_t{0};
}

void capture_display_wave(event_wave_block& out, std::span<float, 400> eventWave, std::span<const int16_t> samples,
                          float scale, int32_t blockNo, float flickerWaveCode)
{
    out.block_no = blockNo;
    out.scale = scale;
    // The division drops its remainder: 12500 samples give step 31, so the last point is sample
    // 12369.
    const std::size_t step = flickerWaveCode == 0.0f ? samples.size() / 400 : 1;
    for (std::size_t k = 0; k < 400; ++k) {
        out.samples[k] = pointAt(samples, step * k);
        eventWave[k] = scale * out.samples[k];
    }
}

} // namespace harlo
