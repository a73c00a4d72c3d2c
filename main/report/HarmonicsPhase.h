#pragma once

#include "ReportContext.h"

namespace harlo {

// What the harmonics verdicts and tables of one phase share: the phase, the
// class code, and the Class D power range rules.
class HarmonicsPhase {
public:
    HarmonicsPhase(const ReportContext& context, int p);

    const ReportContext& context() const { return context_; }
    const ReportRecords& records() const { return context_.records; }
    int p() const { return p_; }
    int16_t classCode() const { return context_.records.ini.class_code; }
    bool classD() const { return context_.records.setup.test_class == 3; }
    bool presentEdition() const; // analysis code 10 or 12
    bool classC25W() const { return classCode() == HARLO_CLASS_C_25W; }

    // The highest power of the phase in W, rounded to three decimals.
    double powerW() const { return powerW_; }
    // Outside the Class D range while the measured values are not within
    // 10 % of the rated ones.
    bool belowClassD() const;
    bool aboveClassD() const;

    // "Pass" for the verdict 0, "Fail" for 1, nothing for a test without one.
    std::string passFail() const;

private:
    const ReportContext& context_;
    int p_;
    double powerW_;
};

} // namespace harlo
