#include "TransformTimer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <span>
#include <vector>

namespace harlo::bench {

TransformTimer::TransformTimer(const BlockPool& pool, int phases)
    : fft_(static_cast<std::size_t>(pool.samples())), transforms_(2 * phases)
{
    // The values do not change the transform's time; a channel of the
    // signal keeps them those of a window.
    const std::size_t channels = pool.values() / static_cast<std::size_t>(pool.samples());
    const std::vector<int16_t>& block = pool.block(0);
    std::span<double> input = fft_.input();
    for (std::size_t k = 0; k < input.size(); ++k)
        input[k] = block[k * channels];
}

void TransformTimer::time()
{
    const auto started = std::chrono::steady_clock::now();
    for (int t = 0; t < transforms_; ++t)
        benchmark::DoNotOptimize(fft_.execute().data());
    total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    windows_ += 1;
}

double TransformTimer::mean() const { return windows_ > 0 ? total_ / static_cast<double>(windows_) : 0.0; }

} // namespace harlo::bench
