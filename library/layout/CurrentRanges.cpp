#include "CurrentRanges.h"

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

} // namespace

std::vector<int> scanInputs(ScanKind kind, int curChan)
{
    switch (kind) {
    case ScanKind::Harmonics: return harmonicsScanInputs(curChan);
    case ScanKind::FlickerWithCurrent: {
        std::vector<int> inputs = harmonicsScanInputs(0);
        if (const int named = namedRange(curChan))
            inputs[1] = rangeInput(0, named);
        return inputs;
    }
    case ScanKind::Voltages: break;
    }
    return {0, kPhaseInputs, 2 * kPhaseInputs};
}

std::string_view rangeWord(int range)
{
    static constexpr std::array<std::string_view, 3> words = {"low", "mid", "high"};
    return range >= kLowRange && range <= kHighRange ? words[std::size_t(range - 1)] : std::string_view{};
}

} // namespace harlo
