// The plans of the window transforms: from the shipped wisdom alone, else by
// estimate, and the same bits on every run whatever else the process plans.

#include "FftWisdom.h"
#include "Paths.h"
#include "PlantedFifo.h"
#include "RealFft.h"
#include "ShippedWisdom.h"
#include "TempFolder.h"
#include "WholeFile.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace harlo {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;
namespace fs = std::filesystem;

constexpr std::size_t kSize = 1536;

// Wisdom measured here for one transform of kSize samples, as the wisdom
// maker makes it for the windows.
const std::string& measuredWisdom()
{
    static const std::string text = [] {
        fftw_forget_wisdom();
        const RealFft measured(kSize, FftWisdom::measuring());
        std::string made = FftWisdom::measuredText();
        fftw_forget_wisdom();
        return made;
    }();
    return text;
}

std::vector<std::complex<double>> spectrumOf(RealFft& fft)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> points(-32768, 32767);
    std::generate(fft.input().begin(), fft.input().end(), [&] { return points(random); });
    const auto spectrum = fft.execute();
    return {spectrum.begin(), spectrum.end()};
}

// Two spectra hold the same bits (== would take -0.0 for 0.0).
bool sameBits(const std::vector<std::complex<double>>& a, const std::vector<std::complex<double>>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto x, auto y) {
               return std::memcmp(&x, &y, sizeof x) == 0;
           });
}

std::vector<std::complex<double>> estimatedSpectrum()
{
    RealFft estimated(kSize);
    return spectrumOf(estimated);
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(FftWisdom, MeasuredWisdomIsAcceptedAndItsPlansComeOutTheSameEveryTime)
{
    const FftWisdom wisdom = FftWisdom::fromText(measuredWisdom());
    ASSERT_FALSE(wisdom.empty());
    RealFft first(kSize, wisdom);
    RealFft second(kSize, wisdom);
    EXPECT_TRUE(sameBits(spectrumOf(first), spectrumOf(second)));
}

TEST(FftWisdom, PlansFromTheWisdomAloneWithoutTimingAndElseByEstimate)
{
    const FftWisdom wisdom = FftWisdom::fromText(measuredWisdom());
    ASSERT_FALSE(wisdom.empty());
    double* in = fftw_alloc_real(2 * kSize);
    fftw_complex* out = fftw_alloc_complex(kSize + 1);
    auto planner = [&](std::size_t size, std::vector<unsigned>& asked) {
        return [&, size](unsigned flags) -> void* {
            asked.push_back(flags);
            return fftw_plan_dft_r2c_1d(static_cast<int>(size), in, out, flags);
        };
    };
    std::vector<unsigned> known;
    void* plan = wisdom.plan(planner(kSize, known));
    ASSERT_NE(plan, nullptr);
    fftw_destroy_plan(static_cast<fftw_plan>(plan));
    EXPECT_EQ(known, (std::vector<unsigned>{FFTW_MEASURE | FFTW_WISDOM_ONLY}));

    std::vector<unsigned> unknown;
    plan = wisdom.plan(planner(2 * kSize, unknown));
    ASSERT_NE(plan, nullptr);
    fftw_destroy_plan(static_cast<fftw_plan>(plan));
    EXPECT_EQ(unknown, (std::vector<unsigned>{FFTW_MEASURE | FFTW_WISDOM_ONLY, FFTW_ESTIMATE}));

    std::vector<unsigned> none;
    plan = FftWisdom().plan(planner(kSize, none));
    ASSERT_NE(plan, nullptr);
    fftw_destroy_plan(static_cast<fftw_plan>(plan));
    EXPECT_EQ(none, (std::vector<unsigned>{FFTW_ESTIMATE}));
    fftw_free(in);
    fftw_free(out);
}

TEST(FftWisdom, WhatElseTheProcessPlansLeavesTheTransformsAsTheyWere)
{
    const auto before = estimatedSpectrum();
    const auto fromWisdomBefore = [] {
        RealFft fft(kSize, FftWisdom::fromText(measuredWisdom()));
        return spectrumOf(fft);
    }();
    // Another part of the process plans the same size by timing, which
    // leaves its own wisdom in FFTW.
    double* in = fftw_alloc_real(kSize);
    fftw_complex* out = fftw_alloc_complex(kSize / 2 + 1);
    fftw_plan other = fftw_plan_dft_r2c_1d(static_cast<int>(kSize), in, out, FFTW_PATIENT);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(sameBits(estimatedSpectrum(), before));
    RealFft fromWisdom(kSize, FftWisdom::fromText(measuredWisdom()));
    EXPECT_TRUE(sameBits(spectrumOf(fromWisdom), fromWisdomBefore));
    fftw_destroy_plan(other);
    fftw_free(in);
    fftw_free(out);
    fftw_forget_wisdom();
}

struct Damage {
    const char* name;
    std::string (*apply)(const std::string& wisdom);
};

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
}

// The text with the first hexadecimal digit after `mark` changed: the
// checksum of FFTW's build, or of a transform.
std::string withDigitChanged(std::string text, const std::string& mark)
{
    const auto at = text.find(mark);
    if (at == std::string::npos)
        return {};
    char& digit = text[at + mark.size()];
    digit = digit == '0' ? '1' : '0';
    return text;
}

const Damage kDamages[] = {
    {"Empty", [](const std::string&) { return std::string(); }},
    {"NotWisdom", [](const std::string&) { return std::string("harmonics\n"); }},
    {"CutShort", [](const std::string& w) { return w.substr(0, w.size() / 2); }},
    {"OnlyItsStart", [](const std::string& w) { return w.substr(0, 20); }},
    {"AnotherFftwVersion", [](const std::string& w) { return replaced(w, "fftw-3", "fftw-9"); }},
    {"AnotherFftwBuild", [](const std::string& w) { return withDigitChanged(w, "fftw_wisdom #x"); }},
    {"UnknownAlgorithm", [](const std::string& w) { return replaced(w, "(fftw_", "(fftw_no_such_"); }},
    {"ZeroByteInside", [](const std::string& w) { return replaced(w, ")", std::string(")\0", 2)); }},
};

class DamagedWisdom : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedWisdom, IsRefusedAndTheTransformsAreEstimated)
{
    const std::string damaged = GetParam().apply(measuredWisdom());
    EXPECT_TRUE(FftWisdom::fromText(damaged).empty());
    TempFolder folder;
    const auto file = folder.path() / "damaged.wisdom";
    writeFile(file, damaged);
    const FftWisdom wisdom = FftWisdom::read(file);
    EXPECT_TRUE(wisdom.empty());
    RealFft fft(kSize, wisdom);
    EXPECT_TRUE(sameBits(spectrumOf(fft), estimatedSpectrum()));
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedWisdom, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

// A file cut anywhere is no wisdom at all, and the transforms are planned
// without it; the whole text is taken.
TEST(FftWisdom, EveryCutOfAWisdomFileReadsWithoutHarm)
{
    const std::string& wisdom = measuredWisdom();
    for (std::size_t length = 0; length < wisdom.size(); length += 7) {
        const FftWisdom cut = FftWisdom::fromText(wisdom.substr(0, length));
        EXPECT_TRUE(cut.empty()) << length;
        RealFft fft(kSize, cut);
        EXPECT_TRUE(fft.planned()) << length;
    }
    EXPECT_FALSE(FftWisdom::fromText(wisdom).empty());
}

TEST(FftWisdom, AFileThatIsNoWisdomFileIsNotRead)
{
    TempFolder folder;
    EXPECT_TRUE(FftWisdom::read(folder.path() / "missing.wisdom").empty());
    EXPECT_TRUE(FftWisdom::read(folder.path()).empty());
    EXPECT_TRUE(FftWisdom::read({}).empty());
    const auto fifo = folder.path() / "fifo.wisdom";
    ASSERT_TRUE(testing::plantFifo(fifo));
    testing::FifoWatch watch(fifo);
    EXPECT_TRUE(FftWisdom::read(fifo).empty());
    EXPECT_FALSE(watch.readerWaited()) << "a FIFO in place of the wisdom was waited on";
    const auto large = folder.path() / "large.wisdom";
    writeFile(large, measuredWisdom() + std::string(FftWisdom::kLargestFile, ' '));
    EXPECT_TRUE(FftWisdom::read(large).empty());
    const auto good = folder.path() / "good.wisdom";
    writeFile(good, measuredWisdom());
    EXPECT_EQ(FftWisdom::read(good).text(), measuredWisdom());
}

// The shipped file is made for this FFTW: were it refused, every session
// would plan by estimate and the digests of the whole tests would no longer
// check the shipped plans.
TEST(FftWisdom, TheShippedWisdomIsAccepted)
{
    const auto file = Paths::fftWisdomFile();
    ASSERT_FALSE(file.empty());
    EXPECT_FALSE(FftWisdom::read(file).empty()) << file;
}

// Beside the shipped data, a session looks beside the running program (and
// beside the analysis library, which a program with the analysis built in
// has not): a build or an installation moved away from its sources.
TEST(ShippedWisdom, IsLookedForWithTheShippedDataThenBesideTheProgram)
{
    const ScopedEnv data("HARLO_DATA_DIR", "/opt/harlo/data");
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(ShippedWisdom::places(),
              (std::vector<fs::path>{"/opt/harlo/data/harlo_zarnl.wisdom", program / "harlo_zarnl.wisdom"}));
}

struct ShippedWisdomCase {
    const char* name;
    const char* file; // what the data folder holds at the wisdom's name: nullptr nothing, "" the shipped wisdom
    bool noted;
};

void PrintTo(const ShippedWisdomCase& c, std::ostream* out) { *out << c.name; }

class ShippedWisdomInTheDataFolder : public ::testing::TestWithParam<ShippedWisdomCase> {};

// Without wisdom a session plans by estimate, some 45 % slower a window:
// the debug output says so, once a process, naming where it looked.
TEST_P(ShippedWisdomInTheDataFolder, IsReadOrItsAbsenceNotedOnce)
{
    const ShippedWisdomCase& c = GetParam();
    TempFolder folder;
    const ScopedEnv data("HARLO_DATA_DIR", folder.path().string());
    const std::string shipped =
        readWholeFile(fs::path(HARLO_SHIPPED_DATA_DIR) / "harlo_zarnl.wisdom").value_or("no shipped wisdom");
    const fs::path file = folder.path() / "harlo_zarnl.wisdom";
    if (c.file)
        writeFile(file, *c.file ? std::string(c.file) : shipped);
    std::ostringstream debug;
    ShippedWisdom wisdom(debug);
    for (int session = 0; session < 2; ++session)
        EXPECT_EQ(wisdom.read().text(), c.noted ? std::string() : shipped) << session;
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string note = "harlo_zarnl: no FFT wisdom this FFTW can use in " + file.string() + " or " +
                             (program / "harlo_zarnl.wisdom").string() +
                             ": the window transforms are planned by estimate\n";
    EXPECT_EQ(debug.str(), c.noted ? note : std::string());
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedWisdomInTheDataFolder,
                         ::testing::Values(ShippedWisdomCase{"Missing", nullptr, true},
                                           ShippedWisdomCase{"Damaged", "(fftw-3.3.10 fftw_wisdom", true},
                                           ShippedWisdomCase{"Shipped", "", false}),
                         [](const ::testing::TestParamInfo<ShippedWisdomCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace harlo
