#pragma once

#include "harlo_zarnl.h"

#include <array>
#include <cstdint>
#include <span>

namespace harlo {

// The Class D waveshape envelope: 256 points, each a fraction of the current
// peak, in thirteen steps between twelve breakpoints of the limit set's
// waveshape table.
class ClassDEnvelope {
public:
    // build_class_d_envelope: builds the envelope from the table and returns
    // true, or returns false (and keeps no envelope) when the table's entry 0
    // switches it off.
    bool build(const float (&waveshapeTable)[HARLO_LIMIT_ENTRIES]);
    void clear() { ready_ = false; }
    bool ready() const { return ready_; }
    const std::array<float, 256>& points() const { return points_; }

    // envelope_percentage: the share in % of the 256 waveform points whose
    // magnitude lies above the envelope scaled to the peak (points of the
    // current in A/D points); -1 without an envelope.
    float percentage(std::span<const int16_t, 256> wave, int16_t peak) const;

private:
    std::array<float, 256> points_{};
    bool ready_ = false;
};

// Whether a window's waveform makes its equipment Class D: -1 without an
// envelope; 1 when few enough points lie outside the envelope and the power
// lies within the Class D bounds of the limit set (above the minimum only
// when its rule says so); else 0.
int16_t class_d_flag(float percentageOutside, float watts, const harlo_ini& ini);

} // namespace harlo
