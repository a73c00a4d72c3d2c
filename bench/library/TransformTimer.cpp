#include "TransformTimer.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace harlo::bench {

// A measured plan of one length with its buffers, made once a run for every
// benchmark of that length, so that all of a run's figures are set against
// the same floor. FFTW's timing picks a different plan from run to run.
struct TransformTimer::Floor {
    explicit Floor(int size) : input(fftw_alloc_real(static_cast<std::size_t>(size))),
                               spectrum(fftw_alloc_complex(static_cast<std::size_t>(size / 2 + 1)))
    {
        if (input && spectrum)
            plan = fftw_plan_dft_r2c_1d(size, input, spectrum, FFTW_MEASURE);
        if (!plan)
            throw std::runtime_error("FFTW cannot plan the transforms' floor");
    }
    double* input = nullptr;
    fftw_complex* spectrum = nullptr;
    fftw_plan plan = nullptr;
};

TransformTimer::TransformTimer(const BlockPool& pool, int phases) : transforms_(2 * phases)
{
    static std::map<int, std::unique_ptr<Floor>> floors;
    std::unique_ptr<Floor>& floor = floors[pool.samples()];
    if (!floor)
        floor = std::make_unique<Floor>(pool.samples());
    floor_ = floor.get();
    // The values do not change the transform's time; a channel of the
    // signal keeps them those of a window.
    const std::size_t channels = pool.values() / static_cast<std::size_t>(pool.samples());
    const std::vector<int16_t>& block = pool.block(0);
    for (std::size_t k = 0; k < static_cast<std::size_t>(pool.samples()); ++k)
        floor_->input[k] = block[k * channels];
}

void TransformTimer::time()
{
    const auto started = std::chrono::steady_clock::now();
    for (int t = 0; t < transforms_; ++t) {
        fftw_execute(floor_->plan);
        benchmark::DoNotOptimize(floor_->spectrum);
    }
    total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    windows_ += 1;
}

double TransformTimer::mean() const { return windows_ > 0 ? total_ / static_cast<double>(windows_) : 0.0; }

} // namespace harlo::bench
