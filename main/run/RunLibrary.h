#pragma once

#include "AnalysisRecords.h"

#include <cstdint>

namespace harlo {

// The analysis library's calls that end a session and replay a stored test.
class RunLibrary {
public:
    virtual ~RunLibrary() = default;
    // Ends the open session; a live test's is then marked closed
    // (SessionOpen), a replay's the end of the test marks itself.
    virtual int32_t harlo_termination() = 0;
    // The next stored record into the records: 0; 1 at the end of the file;
    // HARLO_E_FILE_ENDS_EARLY at the end of a file cut inside a record;
    // another negative code when the record cannot be read.
    virtual int32_t harlo_replay(AnalysisRecords& records) = 0;
    virtual int32_t harlo_flicker_replay(AnalysisRecords& records) = 0;
};

} // namespace harlo
