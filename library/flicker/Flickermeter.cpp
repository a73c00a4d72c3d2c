#include "Flickermeter.h"

#include <algorithm>

namespace harlo {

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
inline double Flickermeter::step(const Coefficients& k, Stages& s, double x)
{
    const auto& c = k.c;
    const double a = c[0] * x + c[1] * s.x1 + c[2] * s.x2 + c[3] * s.a1 + c[4] * s.a2;
    const double b = c[0] * a + c[1] * s.a1 + c[2] * s.a2 + c[3] * s.b1 + c[4] * s.b2;
    const double cOut = c[0] * b + c[1] * s.b1 + c[2] * s.b2 + c[3] * s.c1 + c[4] * s.c2;
    const double w = c[5] * cOut - c[10] * s.d1 - c[11] * s.d2;
    const double e = w + c[6] * s.d1 + c[7] * s.d2;
    const double f = e - c[12] * s.f1 - c[13] * s.f2;
    const double g = f + c[8] * s.f1 + c[9] * s.f2;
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

inline double Flickermeter::smoothStep(const Coefficients& k, double sensation, double g)
{
    const double scaled = kFlickerSquaringGain * g;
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
    std::size_t n = 0;
    for (; n < input.size() && samplesToPrime_ > 0; ++n) {
        const double g = filter(input[n]);
        if (classify)
            classifier_.add(smooth(g));
    }
    // The state in locals, which nothing else can reach, stays in registers.
    // A run of outputs is filtered first, then smoothed and classified, so
    // that each loop has the registers it needs.
    const Coefficients k = k_;
    Stages s = stages_;
    double sensation = sensation_;
    std::array<double, 256> outputs;
    while (n < input.size()) {
        const std::size_t run = std::min(outputs.size(), input.size() - n);
        for (std::size_t j = 0; j < run; ++j)
            outputs[j] = step(k, s, input[n + j]);
        if (classify) {
            for (std::size_t j = 0; j < run; ++j) {
                sensation = smoothStep(k, sensation, outputs[j]);
                outputs[j] = sensation;
            }
            classifier_.add(std::span<const double>(outputs.data(), run));
        }
        n += run;
    }
    stages_ = s;
    sensation_ = sensation;
}

} // namespace harlo
