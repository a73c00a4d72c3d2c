// cardtype.txt of the program folder, whose card word decides which card
// family the start-up probes. The probe runs once with the simulated card of
// each family in the machine: it finds that card or none, and a card it does
// not find has no serial number. Only the Exacq word ends the program, when
// there is no Exacq board.

#include "CardDetection.h"
#include "CardFamily.h"
#include "ChannelCoding.h"
#include "Clock.h"
#include "FuzzSupport.h"
#include "Paths.h"
#include "ProgramEnd.h"
#include "Prompt.h"
#include "SimulatedCards.h"

#include <array>
#include <memory>
#include <string>

namespace {

using namespace harlo;
using fuzz::fail;

struct Machine {
    SimFamily family;
    int32_t deviceType;
    int32_t cardCode; // when the probe finds the card
};

constexpr std::array<Machine, 4> Machines = {{
    {SimFamily::Daqmx, 0, DaqmxCard},
    {SimFamily::NiDaq, 39, NiDaqCard},
    {SimFamily::Exacq, 4, ExacqCard},
    {SimFamily::Dataq, 0, DataqCard},
}};

void probe(const Machine& machine)
{
    SimCardConfig config;
    config.family = machine.family;
    config.deviceType = machine.deviceType;
    config.serial = 0xBEEF;
    config.serialText = "48879";
    VirtualClock clock;
    SimulatedCards cards = SimulatedCards::make(config, ChannelCoding(), clock);
    CardState state;
    CardDetection detection(cards.drivers, state);
    int32_t serial = 0;
    try {
        serial = detection.DetectADCard();
    } catch (const ProgramEndRequested&) {
        if (machine.family == SimFamily::Exacq)
            fail("the probe ended the program on a machine with an Exacq board");
        return;
    }
    if (state.CardCode != NoCard && state.CardCode != machine.cardCode)
        fail("the probe found card family " + std::to_string(state.CardCode) + " on a machine whose card is of family " +
             std::to_string(machine.cardCode));
    if (state.CardCode == NoCard && serial != 0)
        fail("the probe found no card but a serial number " + std::to_string(serial));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ProgramEnd::install(throwProgramEndRequested);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile(fuzz::homeFolder() / Paths::CardTypeFile, fuzz::bytesOf(data, size));
    for (const Machine& machine : Machines) {
        // The message before the end of the program is answered OK; each
        // input has its own prompt, which keeps what it was asked.
        auto prompt = std::make_unique<ScriptedPrompt>([](const QString&) {});
        prompt->answer(PromptAnswer::Ok);
        Prompt::install(std::move(prompt));
        probe(machine);
    }
    Prompt::install(nullptr);
    return 0;
}
