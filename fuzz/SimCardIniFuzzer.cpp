// simcard.ini, which configures the simulated card: read, then the card of
// its family built from it and its signal sampled, as the acquisition does
// when the program starts on a machine without cards.

#include "Clock.h"
#include "FuzzSupport.h"
#include "SimCardConfig.h"
#include "SimulatedCards.h"
#include "SynthesisedSignal.h"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<harlo::SimCardConfig> config;
    try {
        config = harlo::SimCardConfig::parse(harlo::fuzz::bytesOf(data, size));
    } catch (const harlo::SimCardConfigError&) {
        return 0;
    }
    harlo::VirtualClock clock;
    const harlo::SimulatedCards cards = harlo::SimulatedCards::make(*config, harlo::ChannelCoding(), clock);
    if (!cards.card)
        harlo::fuzz::fail("a simcard.ini that reads builds no card");
    const harlo::SynthesisedSignal signal(config->signal);
    for (int channel = 0; channel < 16; ++channel)
        for (double seconds : {0.0, 0.001, 0.5, 3600.0})
            signal.value(channel, seconds);
    return 0;
}
