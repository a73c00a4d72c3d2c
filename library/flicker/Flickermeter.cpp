#include "Flickermeter.h"

namespace harlo {

void Flickermeter::start(const FlickerCoefficients& coefficients)
{
    for (std::size_t k = 0; k < c_.size(); ++k)
        c_[k] = coefficients.c[k];
    a_ = c_[14];
    oneMinusA_ = 1.0 - a_;
    samplesToPrime_ = 2;
    x_ = stageA_ = stageB_ = stageC_ = stageD_ = stageE_ = stageF_ = stageG_ = History{};
    sensation_ = 0.0;
    classifier_.clear();
}

double Flickermeter::demodulate(const History& in, History& out, double input) const
{
    // `in` already holds `input` as its newest value.
    const double y = c_[0] * input + c_[1] * in.previous + c_[2] * in.beforePrevious + c_[3] * out.now
        + c_[4] * out.previous;
    out.push(y);
    return y;
}

double Flickermeter::filter(double x)
{
    x_.push(x);
    if (samplesToPrime_ > 0) {
        // No history yet: every stage starts at the input.
        --samplesToPrime_;
        for (History* stage : {&stageA_, &stageB_, &stageC_, &stageD_, &stageE_, &stageF_, &stageG_})
            stage->push(x);
        return x;
    }
    const double a = demodulate(x_, stageA_, x);
    const double b = demodulate(stageA_, stageB_, a);
    const double cOut = demodulate(stageB_, stageC_, b);
    const double w = c_[5] * cOut - c_[10] * stageD_.now - c_[11] * stageD_.previous;
    const double e = w + c_[6] * stageD_.now + c_[7] * stageD_.previous;
    stageD_.push(w);
    stageE_.push(e);
    const double f = e - c_[12] * stageF_.now - c_[13] * stageF_.previous;
    const double g = f + c_[8] * stageF_.now + c_[9] * stageF_.previous;
    stageF_.push(f);
    stageG_.push(g);
    return g;
}

double Flickermeter::smooth(double g)
{
    const double scaled = kFlickerSquaringGain * g;
    sensation_ = oneMinusA_ * sensation_ + a_ * scaled * scaled;
    return sensation_;
}

void Flickermeter::run(std::span<const double> input, bool classify)
{
    for (const double x : input) {
        const double g = filter(x);
        if (classify)
            classifier_.add(smooth(g));
    }
}

} // namespace harlo
