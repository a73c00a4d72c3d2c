#include "CurrentRanges.h"

#include <algorithm>
#include <array>

namespace harlo {

namespace {

std::vector<int> harmonicsScanInputs(int curChan)
{
    std::vector<int> inputs;
    const int named = namedRange(curChan);
    for (int phase = 0; phase < kScanPhases; ++phase) {
        inputs.push_back(kPhaseInputs * phase);
        if (named != 0) {
            inputs.push_back(rangeInput(phase, named));
            continue;
        }
        for (int range = kLowRange; range <= kHighRange; ++range)
            inputs.push_back(rangeInput(phase, range));
    }
    return inputs;
}

// The phase inputs that the positions the analysis reads leave out, after
// them, each once: a card whose scan is longer than its layout (the DATAQ
// card keeps its channel count with one range) scans no input twice.
std::vector<int> withTheOtherInputs(std::vector<int> inputs)
{
    for (int input = 0; input < kPhaseChannels; ++input)
        if (std::find(inputs.begin(), inputs.end(), input) == inputs.end())
            inputs.push_back(input);
    return inputs;
}

} // namespace

std::vector<int> scanInputs(ScanKind kind, int curChan)
{
    switch (kind) {
    case ScanKind::Harmonics: return withTheOtherInputs(harmonicsScanInputs(curChan));
    case ScanKind::FlickerWithCurrent: {
        std::vector<int> inputs = harmonicsScanInputs(0);
        const int named = namedRange(curChan);
        if (named == 0)
            return inputs;
        // The named range first, then the phase's other two, the middle
        // range before the rest: a driver takes no input twice in a scan.
        int position = 1;
        inputs[std::size_t(position++)] = rangeInput(0, named);
        for (const int range : {kMiddleRange, kLowRange, kHighRange})
            if (range != named)
                inputs[std::size_t(position++)] = rangeInput(0, range);
        return inputs;
    }
    case ScanKind::Voltages: break;
    }
    return withTheOtherInputs({0, kPhaseInputs, 2 * kPhaseInputs});
}

std::string_view rangeWord(int range)
{
    static constexpr std::array<std::string_view, 3> words = {"low", "mid", "high"};
    return range >= kLowRange && range <= kHighRange ? words[std::size_t(range - 1)] : std::string_view{};
}

} // namespace harlo
