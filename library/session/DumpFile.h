#pragma once

#include "BinaryFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace harlo {

// The diagnostic switches of a session: flag files in the system folder whose
// presence alone counts.
struct DiagnosticSwitches {
    bool dumpEnabled = false;      // voltage and current dump files
    bool flickerLinesEnabled = false; // flicker intermediate lines in the dump
};

DiagnosticSwitches readDiagnosticSwitches();

// The text file into which a session writes the samples it analyses, for
// people to look at. Six numbered files of one family take turns in two
// groups of three: the first free number is created, and creating number 2
// first removes 3 to 5, creating number 5 first removes 0 to 2. Files are
// created only in the system folder, never through a link, and only these
// names are ever removed.
class DumpFile {
public:
    enum class Family { VoltageCurrent, Flicker };

    // Opens the next file of the family; false when all six exist or the
    // file could not be created (the session then writes no dump lines).
    bool open(Family family);
    bool isOpen() const { return file_.isOpen(); }
    void close() { file_.close(); }

    void write(std::string_view text);

    // "\n" + label + "\t", then the scale and the first sample as
    // "%f \t %d,", the other samples as "%d," and the last as "%d".
    void writeSamples(std::string_view label, float scale, std::span<const int16_t> samples);

private:
    BinaryFile file_;
};

// The dump labels of the phases: "Phase A V", "Phase B I", ...
std::string phaseLabel(int phase, char quantity);

// printf-like number texts in the C locale whatever the program's locale:
// "%<width>.<precision>f" and "%<width>d".
void appendFixed(std::string& text, double value, int width, int precision);
void appendInteger(std::string& text, long long value, int width = 0);

} // namespace harlo
