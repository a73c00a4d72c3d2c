#pragma once

#include "ReportContext.h"

#include <string>

namespace harlo {

// Where a Class D test's power lies against the Class D range: the highest
// measured power while the measured values are not within 10 % of the rated
// ones, else the rated power in force, which then stands for the measured
// one.
enum class ClassDRange { Within, Below, Above };
ClassDRange classDRange(double powerW, float ratedPowerW, float minPowerW, float maxPowerW,
                        int16_t withinTenPercent);
// The verdict of a Class D test outside the range, in place of Pass or Fail:
// "N/L" below it, "Not Class D" above it; empty within it.
std::string classDRangeVerdict(ClassDRange range);
// Phase p's highest power in W, rounded to three decimals as it is compared
// with the range.
double highestPowerW(const harlo_stats& stats, int p);
// The verdict that a Class D test's report gives in place of the stored
// Pass or Fail, over the test's phases, each judged on its own power: the
// word all of them give ("N/L", "Not Class D"), or, where their words
// differ, each phase whose word is not the stored one with its word
// ("phase B N/L, phase C Not Class D"); empty when every phase lies within
// the range.
std::string classDReportVerdict(const harlo_ini& ini, const harlo_stats& stats, const harlo_output& output,
                                float minPowerW);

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
    // The phase's power against the Class D range: the measured one, or the
    // rated one in force while it stands.
    ClassDRange classDRange() const;
    bool belowClassD() const { return classDRange() == ClassDRange::Below; }
    bool aboveClassD() const { return classDRange() == ClassDRange::Above; }

    // "Pass" for the verdict 0, "Fail" for 1, nothing for a test without one.
    std::string passFail() const;

private:
    const ReportContext& context_;
    int p_;
    double powerW_;
};

} // namespace harlo
