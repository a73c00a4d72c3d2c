#pragma once

#include "FlickerClassifier.h"
#include "FlickerCoefficients.h"

#include <array>
#include <span>

namespace harlo {

// The flickermeter of one phase, sample by sample: three passes of the
// demodulation section (stages A, B, C), the two weighting sections (D-E and
// F-G), squaring with the fixed gain, the first-order sliding mean and the
// classifier. The filter states, the sliding mean and the classes carry from
// block to block.
class Flickermeter {
public:
    // Takes the coefficients and starts afresh: the first two samples after
    // this set every stage to the input, the sliding mean starts at 0 and the
    // classes are empty.
    void start(const FlickerCoefficients& coefficients);

    // Filters one input sample; returns the weighted output g.
    double filter(double x);
    // Squares and smooths one weighted output; returns the sensation s.
    double smooth(double g);

    // Filters a block; when `classify`, also squares, smooths and classifies
    // every output.
    void run(std::span<const double> input, bool classify);

    const FlickerClassifier& classifier() const { return classifier_; }
    // Empties the classes at the end of a period; the filters and the sliding
    // mean go on.
    void clearClasses() { classifier_.clear(); }
    double sensation() const { return sensation_; }

private:
    // The filter's coefficients, and the last (1) and the one before the
    // last (2) input and output of every stage. A block is run on copies in
    // registers rather than on the meter's own.
    struct Coefficients {
        std::array<double, 15> c{};
        double a = 0.0;
        double oneMinusA = 1.0;
    };
    struct Stages {
        double x1 = 0.0, x2 = 0.0; // input
        double a1 = 0.0, a2 = 0.0; // demodulation passes A, B, C
        double b1 = 0.0, b2 = 0.0;
        double c1 = 0.0, c2 = 0.0;
        double d1 = 0.0, d2 = 0.0; // first weighting section's recursive part
        double f1 = 0.0, f2 = 0.0; // second weighting section's recursive part
    };
    static double prime(Stages& s, double x);
    static inline double step(const Coefficients& k, Stages& s, double x);
    static inline double smoothStep(const Coefficients& k, double sensation, double g);

    Coefficients k_;
    int samplesToPrime_ = 0;
    Stages stages_;
    double sensation_ = 0.0;
    FlickerClassifier classifier_;
};

} // namespace harlo
