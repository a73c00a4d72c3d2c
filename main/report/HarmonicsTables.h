#pragma once

#include "HarmonicsPhase.h"

#include <string>
#include <vector>

namespace harlo {

// The table lines of the harmonics body of one phase: the current
// harmonics, the voltage harmonics with the source quality, and the two
// Class C (>=5 W and <=25 W) tables. Each writer appends its lines, each a
// text that starts with a tab.
class HarmonicsTables {
public:
    // reportIfundMax: the phase's highest fundamental current (A).
    HarmonicsTables(const HarmonicsPhase& phase, float reportIfundMax);

    void write_steady_current_table(std::vector<std::string>& rows) const;
    // Present-edition layout for analysis codes 10 and 12, the 1998-edition
    // layout for every other code.
    void write_current_table(std::vector<std::string>& rows) const;
    void write_voltage_table(std::vector<std::string>& rows) const;
    void write_classc_h3h5_table(std::vector<std::string>& rows) const;
    void write_classc_table(std::vector<std::string>& rows) const;

    // The status cell of one present-edition row. Throws ReportError for a
    // sum of the flags outside 0 to 5.
    static std::string harmonic_status(int k, float averagePercent, int16_t averageFlag, float maximumPercent,
                                       int16_t maximumFlag, float rule200Flag);

private:
    std::string presentStatus(int k) const;
    std::string classCRow(int k, int order, float limit, const char* valuePattern) const;

    const HarmonicsPhase& phase_;
    float reportIfundMax_;
};

} // namespace harlo
