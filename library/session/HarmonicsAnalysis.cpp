/*
 * Supplies a new HarmonicsAnalyser, owned by the caller, as the harmonics analysis.
 */
#include "HarmonicsAnalysis.h"

#include "HarmonicsAnalyser.h"

namespace harlo {

std::unique_ptr<HarmonicsAnalysis> makeHarmonicsAnalysis()
{
    return std::make_unique<HarmonicsAnalyser>();
}

} // namespace harlo
