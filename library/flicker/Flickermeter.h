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
    // The current and the two previous values of one stage.
    struct History {
        double now = 0.0, previous = 0.0, beforePrevious = 0.0;
        void push(double value)
        {
            beforePrevious = previous;
            previous = now;
            now = value;
        }
    };
    double demodulate(const History& in, History& out, double input) const;

    std::array<double, 15> c_{};
    double a_ = 0.0;
    double oneMinusA_ = 1.0;
    int samplesToPrime_ = 0;
    History x_, stageA_, stageB_, stageC_, stageD_, stageE_, stageF_, stageG_;
    double sensation_ = 0.0;
    FlickerClassifier classifier_;
};

} // namespace harlo
