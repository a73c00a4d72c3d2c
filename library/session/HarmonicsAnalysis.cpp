#include "HarmonicsAnalysis.h"

namespace harlo {

std::unique_ptr<HarmonicsAnalysis> makeHarmonicsAnalysis()
{
    return nullptr;
}

} // namespace harlo
