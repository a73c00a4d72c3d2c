#include "FlickerStatusText.h"

namespace harlo {

std::string flickerWindowStatus(std::string_view started, int32_t windowNumber)
{
    std::string text(started);
    if (windowNumber >= 1)
        return text + "--Current window #" + std::to_string(windowNumber);
    const int64_t secondsLeft = 1 - int64_t(windowNumber);
    return text + "--Settling--first window in " + std::to_string(secondsLeft) + " s";
}

} // namespace harlo
