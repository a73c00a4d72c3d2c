#pragma once

#include "ConverterRecords.h"

#include <cstdint>

namespace harlo {

// The four calls of the analysis library's replay that the converter makes,
// on its own records. The program links the library itself (ZarnlReplay);
// tests hand the converter records of their own.
class ReplayLibrary {
public:
    virtual ~ReplayLibrary() = default;
    // Opens the data file and fills the version, setup and settings: 0, or
    // the library's negative code.
    virtual int32_t openReplay(const char* dataFile, ConverterRecords& records) = 0;
    virtual int32_t sizeHistory(int32_t entries) = 0;
    // The next stored window into the records: 0; 1 or more at the end; a
    // negative code.
    virtual int32_t replayHarmonics(ConverterRecords& records) = 0;
    virtual int32_t replayFlicker(ConverterRecords& records) = 0;
};

class ZarnlReplay final : public ReplayLibrary {
public:
    int32_t openReplay(const char* dataFile, ConverterRecords& records) override;
    int32_t sizeHistory(int32_t entries) override;
    int32_t replayHarmonics(ConverterRecords& records) override;
    int32_t replayFlicker(ConverterRecords& records) override;
};

} // namespace harlo
