#include "SimulationSampler.h"

#include "AcquisitionMessages.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace harlo {
namespace {

// The rates and window lengths of a recording are those its test worked
// out; a millionth allows for nothing but their single-precision copy.
bool sameValue(double recorded, double expected)
{
    return std::abs(recorded - expected) <= 1e-6 * std::max(std::abs(recorded), std::abs(expected));
}

std::string loadText(int16_t loadType)
{
    return std::to_string(loadType) + (loadType == 0 ? " (single phase)" : " (three phase)");
}

// What the recording's analysis settings show of how its samples were
// taken, where it differs from how this test takes them.
std::vector<std::string> differences(const harlo_ini& recorded, const AcquisitionParameters& p,
                                     const AcquisitionSetup& setup)
{
    std::vector<std::string> found;
    auto differs = [&](const std::string& what, const std::string& was, const std::string& is) {
        found.push_back(what + " " + was + " (this test: " + is + ")");
    };
    if (!sameValue(recorded.sample_rate, p.SampleRate))
        differs("sample rate", formatGeneral(recorded.sample_rate) + " S/s", formatGeneral(p.SampleRate) + " S/s");
    if (!sameValue(recorded.window_samples, p.SamplesPerWindow))
        differs("samples per window", formatGeneral(recorded.window_samples), formatGeneral(float(p.SamplesPerWindow)));
    if (recorded.cycles_per_window != p.WindowCycles)
        differs("cycles per window", std::to_string(recorded.cycles_per_window), std::to_string(p.WindowCycles));
    if (recorded.channels != p.ChannelCount)
        differs("channels per scan", std::to_string(recorded.channels), std::to_string(p.ChannelCount));
    if (recorded.load_type != setup.load_type)
        differs("load type", loadText(recorded.load_type), loadText(setup.load_type));
    if (recorded.f_nominal != p.NominalFrequency)
        differs("nominal frequency", formatGeneral(recorded.f_nominal) + " Hz",
                formatGeneral(p.NominalFrequency) + " Hz");
    return found;
}

} // namespace

int32_t SimulationSampler::start()
{
    harlo_version version {};
    setup_struct setup {};
    harlo_ini ini {};
    fileName_ = c_.parameters.SimulationFile.string();
    const harlo_simu file {fileName_.c_str()};
    if (const int32_t status = library_.simu_start(version, setup, ini, file))
        return status;
    refuseAnotherSetUp(ini);
    return 0;
}

// Samples taken at another rate, window or channel layout would be analysed
// as if they were this test's: the test does not start.
void SimulationSampler::refuseAnotherSetUp(const harlo_ini& recorded)
{
    const std::vector<std::string> found = differences(recorded, c_.parameters, c_.setup);
    if (found.empty())
        return;
    std::string text = "The recorded sample file " + fileName_ + " was made for another set-up: ";
    for (std::size_t i = 0; i < found.size(); ++i)
        text += (i == 0 ? "" : "; ") + found[i];
    library_.simu_stop(-1);
    endProgramAfter(text + ". Simulation needs a recording of this test's set-up. Program will exit.",
                    PromptIcon::Critical);
}

int32_t SimulationSampler::copyBlock(std::span<int16_t> data, const BlockRequest& request)
{
    if (data.size() < std::size_t(request.blockLength))
        return -1;
    return library_.simu_copy_buffer(data.data(), request.blockLength) == 0 ? request.blockLength : -1;
}

int16_t SimulationSampler::stop() { return static_cast<int16_t>(library_.simu_stop(-1)); }

} // namespace harlo
