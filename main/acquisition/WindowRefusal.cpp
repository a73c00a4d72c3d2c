/*
 * Builds the message that turns down a test whose sample windows the analysis cannot take.
 * windowRefusal works out the window's span from samples per window, rate and nominal frequency,
 * has it judged by the harmonics or the flicker rule, and joins card family, window choice, rate
 * and fault into one text.
 */
#include "WindowRefusal.h"

#include "CardState.h"
#include "NumberText.h"
#include "WindowLayout.h"

namespace harlo {
namespace {

std::string hertz(float frequency) { return formatGeneral(frequency) + " Hz"; }

// The window choice as the setup form offers it.
std::string harmonicsChoice(const AcquisitionParameters& p)
{
    return "a harmonics test of " + std::to_string(p.WindowCycles) + "-cycle windows at " + hertz(p.NominalFrequency);
}

std::string flickerChoice(const AcquisitionSetup& setup, const AcquisitionParameters& p)
{
    // Three channels with cycle_per_buff 2 read "scanning 3 channels at", the frequency, then "in
    // blocks of 0.2 s".
    return std::string("a flicker test scanning ") + std::to_string(p.ChannelCount)
           + (p.ChannelCount == 1 ? " channel" : " channels") + " at " + hertz(p.NominalFrequency)
           + (setup.cycle_per_buff == 2 ? " in blocks of 0.2 s" : "");
}

} // namespace

std::string cardFamilySubject(int32_t cardCode)
{
    switch (cardCode) {
    case NoCard: return "Simulation mode";
    case DataqCard: return "The DATAQ card";
    case NiDaqCard: return "The NI-DAQ E-series card";
    case NiDaqIntervalCard: return "The DAQCard-700";
    case ExacqCard:
    case ExacqThreePhaseCard: return "The Exacq card";
    case DaqmxCard:
    case DaqmxFastCard: return "The NI-DAQmx card";
    }
    // A code outside the cases still gets a subject that fits the sentence.
    return "The card";
}

std::optional<std::string> windowRefusal(const AcquisitionSetup& setup, int32_t cardCode,
                                         const AcquisitionParameters& p)
{
    const window_span span = spanOf(p.SamplesPerWindow, p.SampleRate, p.NominalFrequency);
    const WindowFault fault = setup.harmonics() ? harmonicsWindowFault(span) : flickerBlockFault(span);
    if (fault == WindowFault::None)
        return std::nullopt;
    // Chosen by the same harmonics() test as the rule above, so the message names the kind of
    // window that was judged.
    const std::string choice = setup.harmonics() ? harmonicsChoice(p) : flickerChoice(setup, p);
    return cardFamilySubject(cardCode) + " cannot run " + choice + ". At " + formatGeneral(p.SampleRate)
           + " samples a second per channel, " + std::string(describe(fault));
}

} // namespace harlo
