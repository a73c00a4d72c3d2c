#pragma once

#include "AsciiOutputPaths.h"
#include "ConverterRecords.h"
#include "TextOutputFile.h"

#include <string>
#include <vector>

namespace harlo {

// The text files of a flicker test: per record of a window a parameters
// row and a two-cycles row of each phase and, when the record carries a
// failed voltage waveform, its section; the record of window 0 gives the
// reference voltage row. The constructor creates the files and writes the
// headers (WriteFlickerHeaders); writeWindow appends the record the records
// hold (WriteFlickerWindow).
class FlickerText {
public:
    // Throws ConversionFailure, before any file is made, for a frequency
    // code other than 0 (50 Hz) or 1 (60 Hz).
    FlickerText(TextOutputFiles& files, const AsciiOutputPaths& paths, const ConverterRecords& records);

    void writeWindow();

    // The half-cycle RMS columns of a frequency code: 100 at 50 Hz, 120 at
    // 60 Hz.
    static int rmsColumns(int16_t frequencyCode);
    static std::string headerRow(int rmsColumns);
    static std::string parametersRow(const ConverterRecords& records, int phase, int rmsColumns);
    static std::string referenceRow(const ConverterRecords& records, int phase);
    static std::string twoCyclesRow(const ConverterRecords& records, int phase);
    static std::string waveformSection(const ConverterRecords& records);
    static std::string passFailText(int16_t code);

private:
    const ConverterRecords& records_;
    int rmsColumns_;
    TextOutputFile* voltage_;
    std::vector<TextOutputFile*> twoCycles_;  // one a phase
    std::vector<TextOutputFile*> parameters_; // one a phase
};

} // namespace harlo
