#include "IecHarmonicLimits.h"

#include <gtest/gtest.h>

namespace harlo::iec {
namespace {

struct Entry {
    const char* table;
    double (*limit)(int);
    int order;
    double expected;
};

// Entries of IEC 61000-3-2 Tables 1 to 3 and Annex A worked out by hand: the
// fixed values, the first and last order of each formula's range, and the
// orders past the tables' ends.
const Entry Entries[] = {
    {"Class A", classALimit, 2, 1.08},
    {"Class A", classALimit, 3, 2.30},
    {"Class A", classALimit, 13, 0.21},
    {"Class A", classALimit, 8, 0.23},            // 0.23 x 8/8
    {"Class A", classALimit, 40, 0.046},          // 0.23 x 8/40
    {"Class A", classALimit, 15, 0.15},           // 0.15 x 15/15
    {"Class A", classALimit, 39, 0.0576923077},   // 0.15 x 15/39
    {"Class A", classALimit, 41, 0.0},
    {"Class B", classBLimit, 3, 3.45},            // 1.5 x 2.30
    {"Class B", classBLimit, 40, 0.069},          // 1.5 x 0.046
    {"Class C", classCLimit, 2, 2.0},
    {"Class C", classCLimit, 3, 30.0},
    {"Class C", classCLimit, 9, 5.0},
    {"Class C", classCLimit, 4, 0.0},
    {"Class C", classCLimit, 11, 3.0},
    {"Class C", classCLimit, 39, 3.0},
    {"Class C", classCLimit, 41, 0.0},
    {"Class D", classDLimit, 2, 0.0},
    {"Class D", classDLimit, 3, 3.4},
    {"Class D", classDLimit, 11, 0.35},
    {"Class D", classDLimit, 13, 0.2961538462},   // 3.85/13
    {"Class D", classDLimit, 39, 0.0987179487},   // 3.85/39
    {"Class D", classDLimit, 41, 0.0},
    {"test voltage", supplyVoltageLimit, 2, 0.2},
    {"test voltage", supplyVoltageLimit, 3, 0.9},
    {"test voltage", supplyVoltageLimit, 10, 0.2},
    {"test voltage", supplyVoltageLimit, 11, 0.1},
    {"test voltage", supplyVoltageLimit, 40, 0.1},
    {"test voltage", supplyVoltageLimit, 41, 0.0},
};

TEST(IecHarmonicLimits, EntriesOfTheStandardsTables)
{
    for (const Entry& e : Entries)
        EXPECT_NEAR(e.limit(e.order), e.expected, 1e-9) << e.table << ", order " << e.order;
}

} // namespace
} // namespace harlo::iec
