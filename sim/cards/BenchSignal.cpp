#include "BenchSignal.h"

namespace harlo {

BenchSignal::BenchSignal(const SimSignalSettings& settings, std::filesystem::path benchFile)
    : settings_(settings), benchFile_(std::move(benchFile)), signal_(settings)
{
}

void BenchSignal::refresh()
{
    std::optional<sim::SourceOutput> output = sim::BenchFile::read(benchFile_);
    if (output == output_)
        return;
    output_ = output;
    signal_ = SynthesisedSignal(contentFor(settings_, output_), lineOf(output_), settings_.calibrationLoad);
}

SupplyLine BenchSignal::lineOf(const std::optional<sim::SourceOutput>& output)
{
    if (!output)
        return {};
    return {output->impedances, output->neutral};
}

sim::SignalContent BenchSignal::contentFor(const SimSignalSettings& settings,
                                           const std::optional<sim::SourceOutput>& output)
{
    sim::SignalContent content = SynthesisedSignal::contentOf(settings);
    if (!output)
        return content;
    content.frequencyHz = output->frequency;
    for (size_t p = 0; p < content.phases.size(); ++p) {
        const double volts = output->on ? output->voltages[p] : 0.0;
        if (volts > 0.0)
            content.phases[p].voltage.rms = volts;
        else
            content.phases[p] = {}; // no voltage, no load current
    }
    return content;
}

} // namespace harlo
