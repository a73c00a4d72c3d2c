#pragma once

#include "AsciiOutputPaths.h"
#include "ConverterRecords.h"
#include "TextOutputFile.h"

#include <string>
#include <vector>

namespace harlo {

// The columns of a parameters file, chosen by the version of the program
// that wrote the data file.
enum class HarmonicsLayout {
    Newest,      // unfiltered current, I-ref, fundamental, 5th harmonic phase
    Phase,       // current, fundamental, 5th harmonic phase
    Crest,       // the nine window parameters in order
    CrestWithH1, // the fundamental in the place of the fifth parameter
};

HarmonicsLayout harmonicsLayout(const harlo_version& version);

// The text files of a harmonics test: per window a parameters row of each
// phase, a two-cycles row of each phase and, for a window whose voltage or
// current failed, a waveform section. The constructor creates the files
// and writes the parameters headers (WriteHarmonicsHeaders); writeWindow
// appends the window the records hold (WriteHarmonicsWindow).
class HarmonicsText {
public:
    HarmonicsText(TextOutputFiles& files, const AsciiOutputPaths& paths, const ConverterRecords& records,
                  bool includeVoltage);

    void writeWindow();

    // The header row, without a line end; every name followed by a TAB.
    static std::string headerRow(HarmonicsLayout layout, bool threePhase);
    // CR LF and the row of a phase, every value followed by a TAB. Throws
    // ConversionFailure for a source condition or test result outside 0 to 2.
    static std::string parametersRow(const ConverterRecords& records, int phase, bool includeVoltage);
    // CR LF and the 256 current samples of the phase (then, when asked, a
    // second row of phase A's voltage samples).
    static std::string twoCyclesRows(const ConverterRecords& records, int phase, bool includeVoltage);
    // The sections of the failed waveforms, empty when the window's
    // selector names none.
    static std::string voltageSection(const ConverterRecords& records);
    static std::string currentSection(const ConverterRecords& records);
    // How many waveform values a section holds: N + 1, where N is the
    // samples per channel / 8 - 1, capped at 255, halves to even.
    static int waveformValues(int32_t samplesPerChannel);

private:
    const ConverterRecords& records_;
    bool includeVoltage_;
    TextOutputFile* voltage_;
    TextOutputFile* current_;
    std::vector<TextOutputFile*> twoCycles_;  // one a phase
    std::vector<TextOutputFile*> parameters_; // one a phase
};

} // namespace harlo
