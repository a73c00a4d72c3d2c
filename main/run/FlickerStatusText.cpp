#include "FlickerStatusText.h"

#include "NumberText.h"

#include <cmath>

namespace harlo {

std::string flickerWindowStatus(std::string_view started, int32_t windowNumber, const harlo_ini& ini)
{
    std::string text(started);
    if (windowNumber >= 1)
        return text + "--Current window #" + std::to_string(windowNumber);
    const int64_t blocksLeft = 1 - int64_t(windowNumber);
    text += "--Settling--first window in ";
    const double blockSeconds = double(ini.window_samples) / double(ini.sample_rate);
    if (!std::isfinite(blockSeconds) || !(blockSeconds > 0.0))
        return text + std::to_string(blocksLeft) + (blocksLeft == 1 ? " block" : " blocks");
    // To a tenth of a second: a card's clock seldom makes a block exactly as
    // long as the mains cycles it spans.
    const double tenths = std::round(double(blocksLeft) * blockSeconds * 10.0);
    return text + formatGeneral(tenths / 10.0) + " s";
}

} // namespace harlo
