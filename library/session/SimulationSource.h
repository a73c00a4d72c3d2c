#pragma once

#include "RawSampleFile.h"

#include <cstdint>
#include <string>

namespace harlo {

// A raw sample file read in place of the acquisition card. It belongs to no
// analysis session: it stays open from start() until its end is read,
// stop() or the session's end closes it.
class SimulationSource {
public:
    // 0; 1 when the file cannot be opened (nothing read); HARLO_E_BAD_FILE
    // when its header is cut short or out of range.
    int32_t start(const char* fileName, harlo_version& version, setup_struct& setup, harlo_ini& ini);
    // 0 when all totalLength samples were read; 1 when the file ended first
    // or is not open (the rest of data is unchanged, the file closed).
    int32_t copy(int16_t* data, int32_t totalLength);
    // Closes the file; when bit 15 of reread is clear, reopens it with the
    // next read reread words after its version record.
    int32_t stop(int16_t reread);
    void close() { reader_.close(); }

    bool isOpen() const { return reader_.isOpen(); }

private:
    RawSampleFileReader reader_;
    std::string fileName_;
};

} // namespace harlo
