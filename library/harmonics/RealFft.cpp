/*
 * Makes an FFTW real-to-complex plan together with the two buffers it is bound to, and runs it on
 * demand. Construction either obtains all three or frees what it got and throws. execute() then
 * overwrites the spectrum in place, so a span it returned earlier shows the new result.
 */
#include "RealFft.h"

#include <fftw3.h>
#include <new>
#include <utility>

namespace harlo {

// FFTW's complex type is two doubles, laid out as std::complex<double>.
static_assert(sizeof(fftw_complex) == sizeof(std::complex<double>));

RealFft::RealFft(std::size_t size, const FftWisdom& wisdom) : size_(size)
{
    if (size == 0)
        throw std::bad_alloc();
    input_ = fftw_alloc_real(size);
    // N real samples give N / 2 + 1 lines, 1025 for 2048.
    spectrum_ = reinterpret_cast<std::complex<double>*>(fftw_alloc_complex(size / 2 + 1));
    if (input_ && spectrum_) {
        plan_ = wisdom.plan([&](unsigned flags) {
            return fftw_plan_dft_r2c_1d(static_cast<int>(size), input_, reinterpret_cast<fftw_complex*>(spectrum_),
                                        flags);
        });
    }
    if (!plan_) {
        // The destructor does not run when a constructor throws, so the buffers are freed here.
        release();
        throw std::bad_alloc();
    }
}

RealFft::~RealFft() { release(); }

RealFft::RealFft(RealFft&& other) noexcept
    : size_(std::exchange(other.size_, 0)), input_(std::exchange(other.input_, nullptr)),
      spectrum_(std::exchange(other.spectrum_, nullptr)), plan_(std::exchange(other.plan_, nullptr))
{
}

RealFft& RealFft::operator=(RealFft&& other) noexcept
{
    if (this != &other) {
        // The old plan and buffers must go before their pointers are overwritten.
        release();
        size_ = std::exchange(other.size_, 0);
        input_ = std::exchange(other.input_, nullptr);
        spectrum_ = std::exchange(other.spectrum_, nullptr);
        plan_ = std::exchange(other.plan_, nullptr);
    }
    return *this;
}

std::span<const std::complex<double>> RealFft::execute()
{
    // A default-made or moved-from object has no plan.
    if (!plan_)
        return {};
    fftw_execute(static_cast<fftw_plan>(plan_));
    return {spectrum_, size_ / 2 + 1};
}

void RealFft::release() noexcept
{
    if (plan_)
        fftw_destroy_plan(static_cast<fftw_plan>(plan_));
    fftw_free(input_);
    fftw_free(spectrum_);
    plan_ = nullptr;
    input_ = nullptr;
    spectrum_ = nullptr;
    size_ = 0;
}

} // namespace harlo
