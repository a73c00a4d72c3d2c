#pragma once

#include "FftWisdom.h"

#include <complex>
#include <cstddef>
#include <span>

namespace harlo {

// The discrete Fourier transform of a real window of one size, planned once
// and then run as often as needed without allocating: fill input(), call
// execute(), read the spectrum X[k] = sum x[n] exp(-2 pi i k n / N) for
// k = 0 to N/2. The plan comes from the wisdom given, else by estimate (see
// FftWisdom). Planning is not thread-safe; a session plans at its start.
class RealFft {
public:
    RealFft() = default;
    // Throws std::bad_alloc when the plan or its buffers cannot be made.
    explicit RealFft(std::size_t size, const FftWisdom& wisdom = {});
    ~RealFft();
    RealFft(RealFft&& other) noexcept;
    RealFft& operator=(RealFft&& other) noexcept;
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    std::size_t size() const { return size_; }
    bool planned() const { return plan_ != nullptr; }

    std::span<double> input() { return {input_, size_}; }
    std::span<const std::complex<double>> execute();

private:
    void release() noexcept;

    std::size_t size_ = 0;
    double* input_ = nullptr;
    std::complex<double>* spectrum_ = nullptr;
    void* plan_ = nullptr;
};

} // namespace harlo
