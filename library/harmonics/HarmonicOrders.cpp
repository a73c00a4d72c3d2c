#include "HarmonicOrders.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace harlo {

void HarmonicOrders::plan(int32_t windowSamples, int32_t cyclesPerWindow)
{
    if (!fft_.planned() || fft_.size() != static_cast<std::size_t>(windowSamples))
        fft_ = RealFft(static_cast<std::size_t>(windowSamples));
    cycles_ = cyclesPerWindow;
}

int32_t HarmonicOrders::lineOf(int h) const
{
    const int64_t line = static_cast<int64_t>(h + 1) * cycles_;
    return line > 0 && line < static_cast<int64_t>(fft_.size() / 2) ? static_cast<int32_t>(line) : -1;
}

double HarmonicOrders::analyse(std::span<const int16_t> samples, bool grouping, order_amplitudes& out)
{
    out = order_amplitudes{};
    if (!fft_.planned())
        return 0.0;
    std::span<double> input = fft_.input();
    const std::size_t taken = std::min(samples.size(), input.size());
    std::copy_n(samples.begin(), taken, input.begin());
    std::fill(input.begin() + static_cast<std::ptrdiff_t>(taken), input.end(), 0.0);
    const std::span<const std::complex<double>> spectrum = fft_.execute();

    const auto n = static_cast<double>(fft_.size());
    const auto lastLine = static_cast<int32_t>(fft_.size() / 2) - 1;
    auto amplitudeAt = [&](int32_t line) {
        return line >= 1 && line <= lastLine ? 2.0 * std::abs(spectrum[static_cast<std::size_t>(line)]) / n : 0.0;
    };
    for (int h = 0; h < kHarmonicOrders; ++h) {
        const int32_t line = lineOf(h);
        if (line < 0)
            break;
        out.line[h] = spectrum[static_cast<std::size_t>(line)];
        double amplitude = amplitudeAt(line);
        if (grouping) {
            for (int32_t d = 1; d <= 5; ++d) {
                if (h > 0)
                    amplitude += 0.5 * amplitudeAt(line - d);
                if (h < kHarmonicOrders - 1)
                    amplitude += 0.5 * amplitudeAt(line + d);
            }
        }
        out.amplitude[h] = amplitude;
    }
    return out.amplitude[0] / std::numbers::sqrt2;
}

} // namespace harlo
