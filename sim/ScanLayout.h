#pragma once

#include "harlo_zarnl.h"

#include <vector>

namespace harlo::sim {

enum class Quantity { Unused, Voltage, Current };

// What one scan position of a sample block carries, and how a value becomes
// A/D points there: points = zero + value / unitsPerPoint.
struct ScanChannel {
    Quantity quantity = Quantity::Unused;
    int phase = 0;
    double unitsPerPoint = 1.0;
    int zeroPoints = 0;
    int range = 0; // the current range (1 low, 2 middle, 3 high) the analysis reads a current as
    // Sample periods by which the position's reading lags the scan's moment:
    // it shows the signal as it was that much earlier (ScanSkew.h).
    double lagSamples = 0.0;
};

using ScanLayout = std::vector<ScanChannel>;

// The scan of a harmonics test as the analysis reads it: with all three
// current ranges (curChan 0) the voltage of phase p at cpp*p and its low,
// middle and high range at cpp*p + 1 to + 3 (cpp 3 for one phase in analysis
// codes 10 and 12, else 4); with one range, the voltage at 2p and the current
// at 2p + 1 through the range curChan names. Scales and zeros come from the
// settings' channel calibration (entry 4p + c). Throws std::invalid_argument
// for a combination that names no current range.
ScanLayout harmonicsScanLayout(const harlo_ini& ini, int curChan, int analysisCode);

// The scan of a flicker test: the voltage of phase p at position p; its
// current at 4p + 2 (curChan 0, middle range) or at 2p + 1 (the range named)
// where that position lies within the scan and is not a voltage's.
ScanLayout flickerScanLayout(const harlo_ini& ini, int curChan);

} // namespace harlo::sim
