#include "Flickermeter.h"

#include <algorithm>
#include <immintrin.h>
#include <limits>

namespace harlo {
namespace {

// Outputs filtered before they are smoothed and classified.
constexpr std::size_t kRun = 256;

// Two doubles in one register, worked on lane by lane with each lane's
// operation the scalar one (a vector type of GCC and Clang): two meters side
// by side, or one meter's stages skewed. Each lane does what the one
// meter's filter does, in its order, so that it keeps the bits the meter
// gives alone. The compiler pairs a loop's running values this way only
// when told.
using DoublePair = double __attribute__((vector_size(2 * sizeof(double))));

// Four doubles in one register, the same way: up to four meters side by
// side. Their state and coefficients need more than the sixteen registers of
// the base instruction set and of AVX2, so the four lanes run only with
// AVX-512's thirty-two, chosen when the processor has them. No product is
// fused into a sum (the file is built without contraction), so each lane
// keeps the meter's bits.
using DoubleQuad = double __attribute__((vector_size(4 * sizeof(double))));
#define HARLO_WIDE_LANES __attribute__((target("avx512f,avx512vl")))
// A four-lane value is handed only to functions always inlined into the wide
// lanes' own, so no call passes one in the base instruction set's way. GCC
// takes this as said; Clang refuses such calls, and builds without the wide
// lanes.
#if defined(__clang__)
constexpr bool kWideLanesBuilt = false;
#else
constexpr bool kWideLanesBuilt = true;
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

bool wideLanesRun()
{
    static const bool wide =
        kWideLanesBuilt && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    return wide;
}

// Applies f to every stage value of the lanes and of one meter, pair by pair.
template <typename LaneStages, typename MeterStages, typename F>
void pairStages(LaneStages& lanes, MeterStages& one, F f)
{
    f(lanes.x1, one.x1);
    f(lanes.x2, one.x2);
    f(lanes.a1, one.a1);
    f(lanes.a2, one.a2);
    f(lanes.b1, one.b1);
    f(lanes.b2, one.b2);
    f(lanes.c1, one.c1);
    f(lanes.c2, one.c2);
    f(lanes.d1, one.d1);
    f(lanes.d2, one.d2);
    f(lanes.f1, one.f1);
    f(lanes.f2, one.f2);
}

// One demodulation pass: its input and the two before it and its own last
// two outputs, weighted by c[0] to c[4] and summed in that order. The
// stages are always inlined: a call would take the filter state out of the
// registers.
template <typename C, typename V>
[[gnu::always_inline]] inline V demodulationPass(const C& c, V in, V in1, V in2, V out1, V out2)
{
    return c[0] * in + c[1] * in1 + c[2] * in2 + c[3] * out1 + c[4] * out2;
}

// A weighting section's recursive part: its input less its own last two
// values, weighted.
template <typename V, typename W>
[[gnu::always_inline]] inline V weightingRecursion(V in, W w1, W w2, V r1, V r2)
{
    return in - w1 * r1 - w2 * r2;
}

// The section's output: the recursive part plus its last two values,
// weighted.
template <typename V, typename W>
[[gnu::always_inline]] inline V weightingOutput(V r, W w1, W w2, V r1, V r2)
{
    return r + w1 * r1 + w2 * r2;
}

// The last two inputs and outputs of a demodulation pass, of one meter
// (double) or of two passes side by side (DoublePair).
template <typename V>
struct PassHistory {
    V in1{}, in2{}, out1{}, out2{};
};

// The last two values of a weighting section's recursive part.
template <typename V>
struct SectionHistory {
    V r1{}, r2{};
};

template <typename V>
struct SectionWeights {
    V recursion1, recursion2, output1, output2;
};

// One sample through a demodulation pass, its history moved on.
template <typename C, typename V>
[[gnu::always_inline]] inline V runPass(const C& c, PassHistory<V>& h, V in)
{
    const V out = demodulationPass(c, in, h.in1, h.in2, h.out1, h.out2);
    h.in2 = h.in1;
    h.in1 = in;
    h.out2 = h.out1;
    h.out1 = out;
    return out;
}

// One (weighted) input through a weighting section, its history moved on.
template <typename V>
[[gnu::always_inline]] inline V runSection(const SectionWeights<V>& w, SectionHistory<V>& h, V in)
{
    const V r = weightingRecursion(in, w.recursion1, w.recursion2, h.r1, h.r2);
    const V out = weightingOutput(r, w.output1, w.output2, h.r1, h.r2);
    h.r2 = h.r1;
    h.r1 = r;
    return out;
}

template <typename V>
PassHistory<DoublePair> sideBySide(const PassHistory<V>& lane0, const PassHistory<V>& lane1)
{
    return {DoublePair{lane0.in1, lane1.in1}, DoublePair{lane0.in2, lane1.in2}, DoublePair{lane0.out1, lane1.out1},
            DoublePair{lane0.out2, lane1.out2}};
}

template <typename V>
SectionHistory<DoublePair> sideBySide(const SectionHistory<V>& lane0, const SectionHistory<V>& lane1)
{
    return {DoublePair{lane0.r1, lane1.r1}, DoublePair{lane0.r2, lane1.r2}};
}

inline PassHistory<double> laneOf(const PassHistory<DoublePair>& h, int lane)
{
    return {h.in1[lane], h.in2[lane], h.out1[lane], h.out2[lane]};
}

inline SectionHistory<double> laneOf(const SectionHistory<DoublePair>& h, int lane)
{
    return {h.r1[lane], h.r2[lane]};
}

// The sliding mean over a run of outputs, each mean handed to emit(m, s) as
// it comes. A function of its own, so that the mean is a register of this
// loop and not memory the meters' loop keeps it in, where every sample
// would wait on a store and a load; the classifier's work on each mean
// fills the time the next one waits on this one.
template <std::size_t N, typename V, typename Step, typename Emit>
[[gnu::noinline]] void smoothRun(V& sensation, const std::array<std::array<double, kRun>, N>& outputs,
                                 std::size_t run, Step step, Emit emit)
{
    V mean = sensation;
    for (std::size_t j = 0; j < run; ++j) {
        V g;
        for (std::size_t m = 0; m < N; ++m)
            g[m] = outputs[m][j];
        mean = step(mean, g);
        for (std::size_t m = 0; m < N; ++m)
            emit(m, mean[m]);
    }
    sensation = mean;
}

} // namespace

void Flickermeter::start(const FlickerCoefficients& coefficients)
{
    for (std::size_t k = 0; k < k_.c.size(); ++k)
        k_.c[k] = coefficients.c[k];
    k_.a = k_.c[14];
    k_.oneMinusA = 1.0 - k_.a;
    samplesToPrime_ = 2;
    stages_ = Stages{};
    sensation_ = 0.0;
    classifier_.clear();
}

double Flickermeter::prime(Stages& s, double x)
{
    // No history yet: every stage starts at the input.
    auto push = [x](double& last, double& beforeLast) {
        beforeLast = last;
        last = x;
    };
    push(s.x1, s.x2);
    push(s.a1, s.a2);
    push(s.b1, s.b2);
    push(s.c1, s.c2);
    push(s.d1, s.d2);
    push(s.f1, s.f2);
    return x;
}

// One sample through the three demodulation passes and the two weighting
// sections. Every sum keeps its order of terms, so the outputs keep their
// bits.
template <typename V>
inline V Flickermeter::step(const CoefficientsOf<V>& k, StagesOf<V>& s, V x)
{
    const auto& c = k.c;
    const V a = demodulationPass(c, x, s.x1, s.x2, s.a1, s.a2);
    const V b = demodulationPass(c, a, s.a1, s.a2, s.b1, s.b2);
    const V cOut = demodulationPass(c, b, s.b1, s.b2, s.c1, s.c2);
    const V w = weightingRecursion(c[5] * cOut, c[10], c[11], s.d1, s.d2);
    const V e = weightingOutput(w, c[6], c[7], s.d1, s.d2);
    const V f = weightingRecursion(e, c[12], c[13], s.f1, s.f2);
    const V g = weightingOutput(f, c[8], c[9], s.f1, s.f2);
    s.x2 = s.x1;
    s.x1 = x;
    s.a2 = s.a1;
    s.a1 = a;
    s.b2 = s.b1;
    s.b1 = b;
    s.c2 = s.c1;
    s.c1 = cOut;
    s.d2 = s.d1;
    s.d1 = w;
    s.f2 = s.f1;
    s.f1 = f;
    return g;
}

// A lone meter's input with its stages skewed over two lanes, so that each
// step does the work of two stages where a lone meter would leave the second
// lane empty: lane 0 runs pass A on sample t while lane 1 runs pass B on
// sample t - 2, pass C follows on t - 2 alone, and the weighting sections
// run side by side, D-E on t - 2 in lane 0 and F-G on t - 4 in lane 1. Two
// samples apart, a lane waits on the other's result no longer than on its
// own. Every stage sees the values it sees unskewed, in its order of terms.
// The first samples fill the skew and the last empty it, so that the input
// starts and ends on the meter's own stages. Each output goes to `emit` in
// its order.
template <typename Emit>
void Flickermeter::runSkewed(const Coefficients& k, Stages& s, std::span<const double> input, Emit emit)
{
    constexpr std::size_t kSkew = 4; // of F-G behind pass A
    const std::size_t count = input.size();
    if (count < kSkew) {
        for (std::size_t t = 0; t < count; ++t)
            emit(step(k, s, input[t]));
        return;
    }
    const auto& c = k.c;
    PassHistory<double> passA{s.x1, s.x2, s.a1, s.a2};
    PassHistory<double> passB{s.a1, s.a2, s.b1, s.b2};
    PassHistory<double> passC{s.b1, s.b2, s.c1, s.c2};
    SectionHistory<double> sectionDE{s.d1, s.d2};
    SectionHistory<double> sectionFG{s.f1, s.f2};
    const SectionWeights<double> weightsDE{c[10], c[11], c[6], c[7]};
    const SectionWeights<double> weightsFG{c[12], c[13], c[8], c[9]};
    // Pass C's output through the first weighting section.
    auto weighDE = [&](double cOut) { return runSection(weightsDE, sectionDE, c[5] * cOut); };

    // Filling: pass A on the first four samples, passes B, C and D-E on the
    // first two.
    std::array<double, kSkew> a{};
    for (std::size_t t = 0; t < kSkew; ++t)
        a[t] = runPass(c, passA, input[t]);
    double eBefore = weighDE(runPass(c, passC, runPass(c, passB, a[0])));
    double eLast = weighDE(runPass(c, passC, runPass(c, passB, a[1])));

    PassHistory<DoublePair> passesAB = sideBySide(passA, passB);
    SectionHistory<DoublePair> sections = sideBySide(sectionDE, sectionFG);
    const SectionWeights<DoublePair> weights{DoublePair{weightsDE.recursion1, weightsFG.recursion1},
                                             DoublePair{weightsDE.recursion2, weightsFG.recursion2},
                                             DoublePair{weightsDE.output1, weightsFG.output1},
                                             DoublePair{weightsDE.output2, weightsFG.output2}};
    // Both lanes' pass weights in registers' width, which a step reads from
    // memory as they are rather than widening them every sample.
    std::array<DoublePair, 5> passWeights;
    for (std::size_t i = 0; i < passWeights.size(); ++i)
        passWeights[i] = DoublePair{c[i], c[i]};
    for (std::size_t t = kSkew; t < count; ++t) {
        const DoublePair ab = runPass(passWeights, passesAB, DoublePair{input[t], passesAB.out2[0]});
        const double cOut = runPass(c, passC, ab[1]);
        const DoublePair eg = runSection(weights, sections, DoublePair{c[5] * cOut, eBefore});
        eBefore = eLast;
        eLast = eg[0];
        emit(eg[1]);
    }

    // Emptying: passes B, C and D-E on the last two samples, F-G on the
    // last four.
    passA = laneOf(passesAB, 0);
    passB = laneOf(passesAB, 1);
    sectionDE = laneOf(sections, 0);
    sectionFG = laneOf(sections, 1);
    const std::array<double, kSkew> e{eBefore, eLast, weighDE(runPass(c, passC, runPass(c, passB, passA.out2))),
                                      weighDE(runPass(c, passC, runPass(c, passB, passA.out1)))};
    for (std::size_t j = 0; j < kSkew; ++j)
        emit(runSection(weightsFG, sectionFG, e[j]));
    s = Stages{passA.in1,  passA.in2,  passA.out1,    passA.out2,    passB.out1,    passB.out2,
               passC.out1, passC.out2, sectionDE.r1, sectionDE.r2, sectionFG.r1, sectionFG.r2};
}

template <typename V>
inline void Flickermeter::toLane(const Flickermeter& meter, std::size_t lane, CoefficientsOf<V>& k, StagesOf<V>& s,
                                 V& sensation)
{
    for (std::size_t i = 0; i < k.c.size(); ++i)
        k.c[i][lane] = meter.k_.c[i];
    k.a[lane] = meter.k_.a;
    k.oneMinusA[lane] = meter.k_.oneMinusA;
    pairStages(s, meter.stages_, [lane](V& lanes, const double& one) { lanes[lane] = one; });
    sensation[lane] = meter.sensation_;
}

template <typename V>
inline void Flickermeter::fromLane(Flickermeter& meter, std::size_t lane, const StagesOf<V>& s, const V& sensation)
{
    pairStages(s, meter.stages_, [lane](const V& lanes, double& one) { one = lanes[lane]; });
    meter.sensation_ = sensation[lane];
}

template <typename V>
inline V Flickermeter::smoothStep(const CoefficientsOf<V>& k, V sensation, V g)
{
    const V scaled = kFlickerSquaringGain * g;
    return k.oneMinusA * sensation + k.a * scaled * scaled;
}

double Flickermeter::filter(double x)
{
    if (samplesToPrime_ > 0) {
        --samplesToPrime_;
        return prime(stages_, x);
    }
    return step(k_, stages_, x);
}

double Flickermeter::smooth(double g)
{
    sensation_ = smoothStep(k_, sensation_, g);
    return sensation_;
}

void Flickermeter::run(std::span<const double> input, bool classify)
{
    Flickermeter* const self = this;
    runTogether(std::span<Flickermeter* const>(&self, 1), std::span<const std::span<const double>>(&input, 1),
                classify);
}

std::size_t Flickermeter::runPriming(std::span<const double> input, bool classify)
{
    std::size_t n = 0;
    for (; n < input.size() && samplesToPrime_ > 0; ++n) {
        const double g = filter(input[n]);
        if (classify)
            classifier_.add(smooth(g));
    }
    return n;
}

std::size_t Flickermeter::lanesTogether(std::span<Flickermeter* const> meters,
                                        std::span<const std::span<const double>> inputs)
{
    const std::size_t lanes = std::min<std::size_t>(wideLanesRun() ? 4 : 2, std::min(meters.size(), inputs.size()));
    std::size_t together = 1;
    while (together < lanes && inputs[together].size() == inputs[0].size()
           && meters[together]->samplesToPrime_ == meters[0]->samplesToPrime_)
        ++together;
    return together;
}

void Flickermeter::runTogether(std::span<Flickermeter* const> meters, std::span<const std::span<const double>> inputs,
                               bool classify)
{
    const std::size_t count = std::min(meters.size(), inputs.size());
    std::size_t m = 0;
    while (m < count) {
        const std::size_t together = lanesTogether(meters.subspan(m, count - m), inputs.subspan(m, count - m));
        std::size_t first = 0;
        for (std::size_t j = m; j < m + together; ++j)
            first = meters[j]->runPriming(inputs[j], classify);
        if (together > 2)
            runWide(meters.subspan(m, together), inputs.subspan(m, together), first, classify);
        else if (together == 2)
            runPair(meters.subspan(m, 2), inputs.subspan(m, 2), first, classify);
        else
            meters[m]->runAlone(inputs[m], first, classify);
        m += together;
    }
}

// A lone meter's state in locals, as runPair keeps it. Its filter waits on
// its recursive stages more than on the arithmetic, so the sliding mean,
// which waits on itself, and the classifier run in the same loop at little
// cost, and the block in one piece.
void Flickermeter::runAlone(std::span<const double> input, std::size_t first, bool classify)
{
    const Coefficients k = k_;
    Stages s = stages_;
    input = input.subspan(first);
    if (!classify) {
        runSkewed(k, s, input, [](double) {});
    } else {
        double sensation = sensation_;
        FlickerClassifier::Stretch stretch = classifier_.startStretch();
        runSkewed(k, s, input, [&](double g) {
            sensation = smoothStep(k, sensation, g);
            classifier_.add(stretch, sensation);
        });
        classifier_.endStretch(stretch, input.size());
        sensation_ = sensation;
    }
    stages_ = s;
}

// The state in locals, which nothing else can reach, stays in registers. A
// run of outputs is filtered first, then smoothed and classified, so that
// each loop has the registers it needs.
void Flickermeter::runPair(std::span<Flickermeter* const> meters, std::span<const std::span<const double>> inputs,
                           std::size_t first, bool classify)
{
    constexpr std::size_t N = 2;
    using V = DoublePair;
    CoefficientsOf<V> k;
    StagesOf<V> s;
    V sensation{};
    std::array<const double*, N> in{};
    std::array<FlickerClassifier*, N> classifiers{};
    std::array<FlickerClassifier::Stretch, N> stretches{};
    for (std::size_t m = 0; m < N; ++m) {
        Flickermeter& meter = *meters[m];
        classifiers[m] = &meter.classifier_;
        stretches[m] = meter.classifier_.startStretch();
        toLane(meter, m, k, s, sensation);
        in[m] = inputs[m].data();
    }
    const std::size_t size = inputs[0].size();
    std::array<std::array<double, kRun>, N> outputs;
    for (std::size_t n = first; n < size;) {
        const std::size_t run = std::min(kRun, size - n);
        for (std::size_t j = 0; j < run; ++j) {
            V x;
            for (std::size_t m = 0; m < N; ++m)
                x[m] = in[m][n + j];
            const V g = step(k, s, x);
            for (std::size_t m = 0; m < N; ++m)
                outputs[m][j] = g[m];
        }
        if (classify)
            smoothRun(
                sensation, outputs, run, [&k](V mean, V g) { return smoothStep(k, mean, g); },
                [&](std::size_t m, double s) { classifiers[m]->add(stretches[m], s); });
        n += run;
    }
    if (classify)
        for (std::size_t m = 0; m < N; ++m)
            classifiers[m]->endStretch(stretches[m], size - first);
    for (std::size_t m = 0; m < N; ++m)
        fromLane(*meters[m], m, s, sensation);
}

#if defined(__clang__)
// Never called: without the wide lanes no more than two meters run together.
void Flickermeter::runWide(std::span<Flickermeter* const>, std::span<const std::span<const double>>, std::size_t,
                           bool)
{
}
#else
// The classes of the sensations of up to four lanes, one sample at a time:
// a lane whose sensation stays in its stretch's class is counted in a
// register; one that leaves it is handed to its classifier. A lane without a
// meter has a class that takes every value.
class WideStretches {
public:
    using V = DoubleQuad;
    using Count = int64_t __attribute__((vector_size(4 * sizeof(int64_t))));

    HARLO_WIDE_LANES WideStretches(std::span<FlickerClassifier* const> classifiers) : classifiers_(classifiers)
    {
        low_ = V{} - kInfinity;
        high_ = V{} + kInfinity;
        for (std::size_t m = 0; m < classifiers_.size(); ++m)
            start(m, classifiers_[m]->startStretch());
    }

    [[gnu::always_inline]] HARLO_WIDE_LANES void add(V sensation)
    {
        const Count inside = (low_ <= sensation) & (sensation < high_);
        counted_ -= inside;
        if (_mm256_movemask_pd(reinterpret_cast<__m256d>(inside)) != 0xF) [[unlikely]]
            leave(inside, sensation);
    }

    HARLO_WIDE_LANES void end(std::size_t samples)
    {
        for (std::size_t m = 0; m < classifiers_.size(); ++m) {
            stretches_[m].count += counted_[m];
            classifiers_[m]->endStretch(stretches_[m], samples);
        }
    }

private:
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    HARLO_WIDE_LANES void start(std::size_t m, const FlickerClassifier::Stretch& stretch)
    {
        stretches_[m] = stretch;
        low_[m] = stretch.low;
        high_[m] = stretch.high;
    }

    [[gnu::noinline]] HARLO_WIDE_LANES void leave(Count inside, V sensation)
    {
        for (std::size_t m = 0; m < classifiers_.size(); ++m) {
            if (inside[m] != 0)
                continue;
            FlickerClassifier::Stretch& stretch = stretches_[m];
            stretch.count += counted_[m];
            counted_[m] = 0;
            classifiers_[m]->add(stretch, sensation[m]);
            start(m, stretch);
        }
    }

    std::span<FlickerClassifier* const> classifiers_;
    std::array<FlickerClassifier::Stretch, 4> stretches_{};
    V low_, high_;
    Count counted_{};
};

// As runPair, in four lanes, with the sliding mean and the classes in the
// filter's loop: the four lanes' filter is bound by its arithmetic, the mean
// by its own wait, so each fills the other's time. A lane without a meter
// repeats the last meter's work and is dropped.
HARLO_WIDE_LANES void Flickermeter::runWide(std::span<Flickermeter* const> meters,
                                            std::span<const std::span<const double>> inputs, std::size_t first,
                                            bool classify)
{
    constexpr std::size_t N = 4;
    using V = DoubleQuad;
    const std::size_t count = std::min(meters.size(), N);
    CoefficientsOf<V> k;
    StagesOf<V> s;
    V sensation{};
    std::array<const double*, N> in{};
    std::array<FlickerClassifier*, N> classifiers{};
    for (std::size_t lane = 0; lane < N; ++lane) {
        toLane(*meters[std::min(lane, count - 1)], lane, k, s, sensation);
        in[lane] = inputs[std::min(lane, count - 1)].data();
    }
    for (std::size_t m = 0; m < count; ++m)
        classifiers[m] = &meters[m]->classifier_;
    const std::size_t size = inputs[0].size();
    if (classify) {
        WideStretches stretches(std::span<FlickerClassifier* const>(classifiers.data(), count));
        for (std::size_t n = first; n < size; ++n) {
            const V g = step(k, s, V{in[0][n], in[1][n], in[2][n], in[3][n]});
            sensation = smoothStep(k, sensation, g);
            stretches.add(sensation);
        }
        stretches.end(size - first);
    } else {
        for (std::size_t n = first; n < size; ++n)
            step(k, s, V{in[0][n], in[1][n], in[2][n], in[3][n]});
    }
    for (std::size_t m = 0; m < count; ++m)
        fromLane(*meters[m], m, s, sensation);
}

#endif

} // namespace harlo
