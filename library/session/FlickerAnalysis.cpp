#include "FlickerAnalysis.h"

namespace harlo {

std::unique_ptr<FlickerAnalysis> makeFlickerAnalysis()
{
    return nullptr;
}

} // namespace harlo
