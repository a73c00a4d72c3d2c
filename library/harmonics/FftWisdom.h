#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace harlo {

// How the window transforms are planned. FFTW plans fastest by timing the
// algorithms it could use, but the timings vary from run to run, and so does
// the algorithm they pick, and two algorithms round differently: a window
// would not give the same bits on every run. So the library never times a
// plan. Plans measured once are kept as FFTW's wisdom in a file shipped with
// the programs, and a session takes its plans from there alone. A transform
// the wisdom holds no plan for, and every transform when there is no usable
// wisdom (no file, a damaged one, or one that another FFTW or processor
// cannot use), is planned by FFTW's estimate, which is the same on every run.
class FftWisdom {
public:
    // A plan of FFTW for the flags it is given, or nullptr when FFTW makes none.
    using PlanMaker = std::function<void*(unsigned flags)>;

    // No wisdom: every transform planned by estimate.
    FftWisdom() = default;

    // The wisdom of a file, or none when the file is missing, unreadable,
    // larger than any wisdom of the window sizes, or not wholly accepted by
    // this FFTW.
    static FftWisdom read(const std::filesystem::path& file);
    // The wisdom of a text, or none when this FFTW does not wholly accept it.
    static FftWisdom fromText(std::string text);

    // For making the wisdom file only: plans by timing FFTW's algorithms at
    // length, and leaves what it learnt in FFTW's memory for measuredText().
    static FftWisdom measuring();
    // The wisdom FFTW has learnt in this process, as text for a file.
    static std::string measuredText();

    bool empty() const { return text_.empty() && !measuring_; }
    const std::string& text() const { return text_; }
    bool operator==(const FftWisdom& other) const = default;

    // A plan made by `make`: from this wisdom alone when it holds one, else by
    // estimate. FFTW keeps no wisdom of this or any other planning afterwards,
    // so that no plan of a session depends on what else the process planned.
    void* plan(const PlanMaker& make) const;

    // Wisdom of the window sizes holds a few dozen lines.
    static constexpr std::uintmax_t kLargestFile = 1 << 20;

private:
    std::string text_;
    bool measuring_ = false;
};

} // namespace harlo
