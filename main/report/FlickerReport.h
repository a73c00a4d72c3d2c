#pragma once

#include "PhaseBlock.h"
#include "ReportContext.h"

#include <map>
#include <string>
#include <vector>

namespace harlo {

// The flicker body of the report input file for one phase: 35 key lines,
// and for a 24 x dmax test the table of its 24 dmax values.
class FlickerReport {
public:
    explicit FlickerReport(const ReportContext& context);

    // phase -1 for the single phase of a single-phase test, else 0 to 2;
    // chartCount 2 when the Pst and Plt pictures go with the block, else 0.
    void write_flicker_report(int phase, int chartCount, PhaseBlock& block) const;
    // The table is the test's own, the same in every phase's block.
    void write_dmax24_table(std::vector<std::string>& rows) const;

    // The words of a phase's pass codes 0 to 7; empty for any other code.
    static std::string passWord1(int16_t code);
    static std::string passWord2(int16_t code);

private:
    enum class Kind { Standard, Inrush, Dmax24 };
    Kind kind() const;
    // At least one Pst period of the phase ended.
    bool pstEvaluated(int p) const;
    int codeSum(int p) const;
    std::string resultWord(int p) const;
    std::string statusText(int p) const;
    void fillKindValues(int p, std::map<int, std::string>& values) const;

    const ReportContext& context_;
};

} // namespace harlo
