#pragma once

#include "TestWindowModel.h"
#include "harlo_zarnl.h"

#include <cstdint>
#include <string>

namespace harlo {

class RunHost;
namespace db {
class Database;
}

// What the readouts of the harmonics window share: their colour numbers
// (red in the low byte), the rules by which a value is judged as shown, and
// the phase the operator looks at.
namespace readout {

constexpr int32_t Green = 65280;
constexpr int32_t Red = 255;
constexpr int32_t Yellow = 65535;

// The setup's test classes the readouts tell apart.
constexpr int16_t ClassA = 0;
constexpr int16_t ClassC = 2;
constexpr int16_t ClassD = 3;

// A power held in kW or kVA, in W rounded to three decimals: the number a
// limit in watts is compared with.
double roundedWatts(float kilowatts);

// A level in percent is over its limit when its one-decimal text exceeds 100.
bool levelOver(float percent);

// A clock time as the readouts write it: 9:05:07.
std::string clockTime(int16_t hour, int16_t minute, int16_t second);
std::string clockTime(const time_hms& time);

// The windows of IEC 61000-4-7 Ed. 2 (10 cycles at 50 Hz, 12 at 60 Hz) have
// their own family of readout lines.
bool iecWindow(const setup_struct& setup);

// The phase a line is about: phase A without a phase selector (a
// single-phase load), else the selector's; and the prefix of its lines,
// "Phase A:" to "Phase C:" or empty.
struct ShownPhase {
    int index = 0;
    std::string prefix;
};
ShownPhase shownPhase(const TestWindowModel& form);

// The lower bound of the Class D power range in W: field 16 of the last
// record of standard_limits, read afresh at every pass so that an edit of
// the limits shows at once. A read that fails gives 0 and tells the debug
// monitor why.
float classDMinPower(db::Database* testDb, RunHost& host);

} // namespace readout
} // namespace harlo
