#include "Flickermeter.h"

#include <algorithm>

namespace harlo {
namespace {

// Outputs filtered before they are smoothed and classified.
constexpr std::size_t kRun = 256;

// One value of each of the meters run side by side. Every operation is done
// lane by lane, in the order the one meter's filter does it, so that each
// lane keeps the bits its meter gives alone; the compiler may do the lanes
// at once.
template <std::size_t N>
struct Lanes {
    std::array<double, N> v{};
};

template <std::size_t N, typename Op>
Lanes<N> laneByLane(const Lanes<N>& a, const Lanes<N>& b, Op op)
{
    Lanes<N> r;
    for (std::size_t m = 0; m < N; ++m)
        r.v[m] = op(a.v[m], b.v[m]);
    return r;
}

template <std::size_t N>
Lanes<N> operator+(const Lanes<N>& a, const Lanes<N>& b)
{
    return laneByLane(a, b, [](double x, double y) { return x + y; });
}

template <std::size_t N>
Lanes<N> operator-(const Lanes<N>& a, const Lanes<N>& b)
{
    return laneByLane(a, b, [](double x, double y) { return x - y; });
}

template <std::size_t N>
Lanes<N> operator*(const Lanes<N>& a, const Lanes<N>& b)
{
    return laneByLane(a, b, [](double x, double y) { return x * y; });
}

template <std::size_t N>
Lanes<N> operator*(double a, const Lanes<N>& b)
{
    Lanes<N> r;
    for (std::size_t m = 0; m < N; ++m)
        r.v[m] = a * b.v[m];
    return r;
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

// The sliding mean over a run of outputs, each replaced by the mean after
// it. A function of its own, so that the mean is a register of this loop
// and not the memory the meters' loop keeps it in across the classifier's
// calls, where every sample would wait on a store and a load.
template <std::size_t N, typename Step>
[[gnu::noinline]] void smoothRun(Lanes<N>& sensation, std::array<std::array<double, kRun>, N>& outputs,
                                 std::size_t run, Step step)
{
    Lanes<N> mean = sensation;
    for (std::size_t j = 0; j < run; ++j) {
        Lanes<N> g;
        for (std::size_t m = 0; m < N; ++m)
            g.v[m] = outputs[m][j];
        mean = step(mean, g);
        for (std::size_t m = 0; m < N; ++m)
            outputs[m][j] = mean.v[m];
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
V Flickermeter::step(const CoefficientsOf<V>& k, StagesOf<V>& s, V x)
{
    const auto& c = k.c;
    const V a = c[0] * x + c[1] * s.x1 + c[2] * s.x2 + c[3] * s.a1 + c[4] * s.a2;
    const V b = c[0] * a + c[1] * s.a1 + c[2] * s.a2 + c[3] * s.b1 + c[4] * s.b2;
    const V cOut = c[0] * b + c[1] * s.b1 + c[2] * s.b2 + c[3] * s.c1 + c[4] * s.c2;
    const V w = c[5] * cOut - c[10] * s.d1 - c[11] * s.d2;
    const V e = w + c[6] * s.d1 + c[7] * s.d2;
    const V f = e - c[12] * s.f1 - c[13] * s.f2;
    const V g = f + c[8] * s.f1 + c[9] * s.f2;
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

template <typename V>
V Flickermeter::smoothStep(const CoefficientsOf<V>& k, V sensation, V g)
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

void Flickermeter::runTogether(std::span<Flickermeter* const> meters, std::span<const std::span<const double>> inputs,
                               bool classify)
{
    const std::size_t count = std::min(meters.size(), inputs.size());
    std::size_t m = 0;
    while (m < count) {
        // Two side by side where their blocks are of one length and they are
        // as far in their priming: the state of two meters fills the
        // registers.
        const bool pair = m + 1 < count && inputs[m + 1].size() == inputs[m].size()
                          && meters[m + 1]->samplesToPrime_ == meters[m]->samplesToPrime_;
        const std::size_t first = meters[m]->runPriming(inputs[m], classify);
        if (pair) {
            meters[m + 1]->runPriming(inputs[m + 1], classify);
            runLanes<2>(meters.subspan(m, 2), inputs.subspan(m, 2), first, classify);
            m += 2;
        } else {
            runLanes<1>(meters.subspan(m, 1), inputs.subspan(m, 1), first, classify);
            m += 1;
        }
    }
}

// The state in locals, which nothing else can reach, stays in registers. A
// run of outputs is filtered first, then smoothed and classified, so that
// each loop has the registers it needs.
template <std::size_t N>
void Flickermeter::runLanes(std::span<Flickermeter* const> meters, std::span<const std::span<const double>> inputs,
                            std::size_t first, bool classify)
{
    using V = Lanes<N>;
    CoefficientsOf<V> k;
    StagesOf<V> s;
    V sensation;
    std::array<const double*, N> in{};
    for (std::size_t m = 0; m < N; ++m) {
        const Flickermeter& meter = *meters[m];
        for (std::size_t i = 0; i < k.c.size(); ++i)
            k.c[i].v[m] = meter.k_.c[i];
        k.a.v[m] = meter.k_.a;
        k.oneMinusA.v[m] = meter.k_.oneMinusA;
        pairStages(s, meter.stages_, [m](V& lanes, const double& one) { lanes.v[m] = one; });
        sensation.v[m] = meter.sensation_;
        in[m] = inputs[m].data();
    }
    const std::size_t size = inputs[0].size();
    std::array<std::array<double, kRun>, N> outputs;
    for (std::size_t n = first; n < size;) {
        const std::size_t run = std::min(kRun, size - n);
        for (std::size_t j = 0; j < run; ++j) {
            V x;
            for (std::size_t m = 0; m < N; ++m)
                x.v[m] = in[m][n + j];
            const V g = step(k, s, x);
            for (std::size_t m = 0; m < N; ++m)
                outputs[m][j] = g.v[m];
        }
        if (classify) {
            smoothRun(sensation, outputs, run, [&k](V mean, V g) { return smoothStep(k, mean, g); });
            for (std::size_t m = 0; m < N; ++m)
                meters[m]->classifier_.add(std::span<const double>(outputs[m].data(), run));
        }
        n += run;
    }
    for (std::size_t m = 0; m < N; ++m) {
        Flickermeter& meter = *meters[m];
        pairStages(s, meter.stages_, [m](const V& lanes, double& one) { one = lanes.v[m]; });
        meter.sensation_ = sensation.v[m];
    }
}

} // namespace harlo
