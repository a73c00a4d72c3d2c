#pragma once

#include "SignalSource.h"

#include <array>
#include <complex>

namespace harlo {

// The signal at a card's inputs as the card converts it: a card that leaks
// (sim/SecondHarmonicLeak.h) adds to each voltage channel a share of its
// fundamental at twice the mains frequency. The leak follows the voltage at
// the inputs, after the line, as the signal's steady make-up gives it; a
// modulation of the supply leaves it steady.
class LeakingInputs final : public SignalSource {
public:
    explicit LeakingInputs(SignalSource& signal) : signal_(signal) {}

    // The share (a fraction) of each voltage's fundamental that the card
    // leaks from now on; 0 for none.
    void setShare(double share);

    double value(int channel, double seconds) const override;
    void refresh() override;
    double mainsHz() const override { return signal_.mainsHz(); }
    std::complex<double> voltagePhasor(int phase, int order) const override;

private:
    static constexpr int Phases = 3;
    void takeLeaks();

    SignalSource& signal_;
    double share_ = 0.0;
    double mainsHz_ = 0.0;
    std::array<std::complex<double>, Phases> leaks_ {};
};

} // namespace harlo
