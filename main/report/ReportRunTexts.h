#pragma once

#include "ReportContext.h"

#include <string>

namespace harlo {

// The texts of the run that the harmonics and flicker bodies share.

// The name of the test's data file: the part of its path after the last "/"
// or "\".
std::string reportDataFileName(const ReportContext& context);
// The run label of a block: "(Run time)", "(Replay)", or for a three-phase
// test "(Phase B-Run time)", "(Phase B-Replay)"; phase -1 for a
// single-phase test.
std::string phaseRunLabel(const ReportContext& context, int phase);

} // namespace harlo
