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

namespace {

// A waveform moved to lead by `degrees` of its fundamental more: each order
// by as many times the angle.
void moveWaveform(sim::Waveform& waveform, double degrees)
{
    waveform.phaseDegrees += degrees;
    for (sim::Harmonic& harmonic : waveform.harmonics)
        harmonic.phaseDegrees += harmonic.order * degrees;
}

} // namespace

sim::SignalContent BenchSignal::contentFor(const SimSignalSettings& settings,
                                           const std::optional<sim::SourceOutput>& output)
{
    sim::SignalContent content = SynthesisedSignal::contentOf(settings);
    if (!output)
        return content;
    content.frequencyHz = output->frequency;
    for (size_t p = 0; p < content.phases.size(); ++p) {
        const double volts = output->on ? output->voltages[p] : 0.0;
        if (volts <= 0.0) {
            content.phases[p] = {}; // no voltage, no load current
            continue;
        }
        sim::PhaseSignal& phase = content.phases[p];
        phase.voltage.rms = volts;
        // A source's angle leads: its sine rises through zero that much
        // earlier, and the load's current follows its voltage.
        const double moved = output->angles[p] - sim::SourceOutput::StandardAngles[p];
        moveWaveform(phase.voltage, moved);
        moveWaveform(phase.current, moved);
    }
    return content;
}

} // namespace harlo
