#pragma once

#include "BenchSignals.h"

#include <cstdint>

namespace harlo::bench {

// The window's transforms alone: one FFTW transform of the window for the
// voltage and one for the current of each phase, run right after the
// analysis so that both figures see the machine in the same state. They are
// the floor under a window's cost: FFTW's real transform of the window's
// length as fast as FFTW does it on this machine, planned by timing its
// algorithms, whatever plans the analysis holds.
class TransformTimer {
public:
    TransformTimer(const BlockPool& pool, int phases);

    // Runs one window's transforms.
    void time();
    // Their mean time a window in seconds; 0 before any window.
    double mean() const;

private:
    struct Floor;
    Floor* floor_ = nullptr;
    int transforms_ = 0;
    double total_ = 0.0;
    int64_t windows_ = 0;
};

} // namespace harlo::bench
