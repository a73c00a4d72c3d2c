#pragma once

#include "FlickerClassifier.h"
#include "FlickerCoefficients.h"

#include <array>
#include <cstddef>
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
    // Runs meters over their blocks side by side, two at a time, or up to
    // four where the processor has the registers for them, each with the
    // results run() would give it.
    static void runTogether(std::span<Flickermeter* const> meters, std::span<const std::span<const double>> inputs,
                            bool classify);

    const FlickerClassifier& classifier() const { return classifier_; }
    // Empties the classes at the end of a period; the filters and the sliding
    // mean go on.
    void clearClasses() { classifier_.clear(); }
    double sensation() const { return sensation_; }

private:
    // The filter's coefficients, and the last (1) and the one before the
    // last (2) input and output of every stage, of one meter (double) or of
    // meters run side by side (a value a meter). A block is run on copies in
    // registers rather than on the meter's own.
    template <typename V>
    struct CoefficientsOf {
        std::array<V, 15> c{};
        V a{};
        V oneMinusA{};
    };
    template <typename V>
    struct StagesOf {
        V x1{}, x2{}; // input
        V a1{}, a2{}; // demodulation passes A, B, C
        V b1{}, b2{};
        V c1{}, c2{};
        V d1{}, d2{}; // first weighting section's recursive part
        V f1{}, f2{}; // second weighting section's recursive part
    };
    using Coefficients = CoefficientsOf<double>;
    using Stages = StagesOf<double>;

    static double prime(Stages& s, double x);
    // Always inlined, so that each runs in the instructions of its caller.
    template <typename V>
    [[gnu::always_inline]] static V step(const CoefficientsOf<V>& k, StagesOf<V>& s, V x);
    template <typename V>
    [[gnu::always_inline]] static V smoothStep(const CoefficientsOf<V>& k, V sensation, V g);
    // A meter's coefficients, filter state and sliding mean into lane `lane`
    // of meters side by side, and back.
    template <typename V>
    [[gnu::always_inline]] static void toLane(const Flickermeter& meter, std::size_t lane, CoefficientsOf<V>& k,
                                              StagesOf<V>& s, V& sensation);
    template <typename V>
    [[gnu::always_inline]] static void fromLane(Flickermeter& meter, std::size_t lane, const StagesOf<V>& s,
                                                const V& sensation);
    // Filters a lone meter's input, two of its stages at a time, handing
    // each output to emit(g).
    template <typename Emit>
    static void runSkewed(const Coefficients& k, Stages& s, std::span<const double> input, Emit emit);
    // Primes the meter on the start of its input; returns the samples taken.
    std::size_t runPriming(std::span<const double> input, bool classify);
    // The meter alone from sample `first` of its block on.
    void runAlone(std::span<const double> input, std::size_t first, bool classify);
    // Two meters side by side from sample `first` of their blocks on.
    static void runPair(std::span<Flickermeter* const> meters, std::span<const std::span<const double>> inputs,
                        std::size_t first, bool classify);
    // Three or four meters side by side, in the wide lanes.
    static void runWide(std::span<Flickermeter* const> meters, std::span<const std::span<const double>> inputs,
                        std::size_t first, bool classify);
    // How many meters from the first can run side by side: of one block
    // length and as far in their priming, as many as the lanes take.
    static std::size_t lanesTogether(std::span<Flickermeter* const> meters,
                                     std::span<const std::span<const double>> inputs);

    Coefficients k_{{}, 0.0, 1.0};
    int samplesToPrime_ = 0;
    Stages stages_;
    double sensation_ = 0.0;
    FlickerClassifier classifier_;
};

} // namespace harlo
