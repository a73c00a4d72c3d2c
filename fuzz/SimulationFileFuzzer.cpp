// A raw sample file or a simulation file (the same form) read in place of the
// card, through the analysis library's own calls: simu_start reads the
// header, simu_copy_buffer hands out blocks, which go to the analysis as a
// simulated test passes them; simu_stop reopens the file at an offset.

#include "FuzzSupport.h"
#include "harlo_zarnl.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int MaxBlocks = 3;
// A block of more words than this is only read, not analysed: the header
// check lets larger layouts through, and they would only slow the fuzzer.
constexpr double MaxAnalysedWords = 1 << 18;

struct SimulationRecords {
    harlo_version version{};
    setup_struct setup{};
    harlo_ini ini{};
    harlo_harmonic_var harmonicVar{};
    harlo_flicker_var flickerVar{};
    harlo_input input{};
    harlo_output output{};
    harlo_stats stats{};
    harlo_waves waves{};
    harlo_output_f outputF{};
    harlo_stats_f statsF{};
};

// Samples per channel of one block: an analysis window for harmonics, one
// second for flicker.
double blockSamples(const SimulationRecords& r)
{
    const bool flicker = r.setup.test_cat == HARLO_TEST_FLICKER;
    return std::floor(flicker ? r.ini.sample_rate : r.ini.window_samples);
}

void expectResult(int32_t result, const char* call)
{
    if (result < 0 && result != HARLO_E_BAD_BLOCK && result != HARLO_E_BAD_SETTINGS)
        harlo::fuzz::fail(std::string(call) + " gave " + std::to_string(result));
}

// Reads blocks and, when the library takes the header's settings for a
// session, analyses them.
void analyseBlocks(SimulationRecords& r)
{
    const double samples = blockSamples(r);
    const double words = samples * r.ini.channels;
    if (!(samples >= 1) || !(words >= 1) || words > MaxAnalysedWords)
        return;
    std::vector<int16_t> block(static_cast<std::size_t>(words));
    harlo_ini ini = r.ini;
    ini.save_code = 0; // no file of its own
    const harlo_fn noFiles{"", ""};
    const bool live = harlo_initialization(&r.version, &r.setup, &ini, &noFiles, &r.harmonicVar, &r.flickerVar)
        == HARLO_OK;
    r.input.samples = static_cast<int32_t>(samples);
    for (int i = 0; i < MaxBlocks; ++i) {
        if (simu_copy_buffer(block.data(), static_cast<int32_t>(block.size())) != 0)
            break;
        if (!live)
            continue;
        r.input.time_stamp = 200 * i;
        if (r.setup.test_cat == HARLO_TEST_FLICKER)
            expectResult(harlo_flicker(block.data(), &r.input, &r.outputF, &r.statsF, 0, &r.harmonicVar,
                                       &r.flickerVar),
                         "harlo_flicker");
        else
            expectResult(harlo_harm0(block.data(), &r.input, &r.output, &r.stats, &r.waves, nullptr, 0,
                                     &r.harmonicVar, &r.flickerVar),
                         "harlo_harm0");
    }
    harlo_termination();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace harlo::fuzz;
    const auto file = scratchFolder() / "H1050.harlo_simu";
    writeFile(file, bytesOf(data, size));
    const std::string name = file.string();
    const harlo_simu simu{name.c_str()};

    auto r = std::make_unique<SimulationRecords>();
    const int32_t started = simu_start(&r->version, &r->setup, &r->ini, &simu);
    if (started != HARLO_OK) {
        if (started != HARLO_E_BAD_FILE)
            fail("simu_start gave " + std::to_string(started) + " for a file that exists");
        return 0;
    }
    analyseBlocks(*r);

    // The program rereads a file from an offset after its version record,
    // inside the header or not.
    const auto reread = static_cast<int16_t>(size % 4096);
    if (simu_stop(reread) == HARLO_OK) {
        int16_t samples[64];
        simu_copy_buffer(samples, 64);
    }
    simu_stop(-1);
    return 0;
}
