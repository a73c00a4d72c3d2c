/*
 * Runs one scripted exchange with a source over the caller's port, from identification to
 * programming an output. The link and the state are locals that identification and the later
 * queries share, so nothing in them carries over to the next call. No result is returned.
 */
#include "SourceConversation.h"

#include "Clock.h"
#include "EventPump.h"
#include "Prompt.h"
#include "SourceCommands.h"
#include "SourceIdentification.h"
#include "SourceLink.h"
#include "SourceState.h"

#include <memory>

namespace harlo::fuzz {
namespace {

class NoEvents final : public EventPump {
public:
    void pump() override {}
};

} // namespace

void holdSourceConversation(const SerialPortFactory& port, int16_t sourceChoice, bool threePhase,
                            int16_t modelIndex)
{
    VirtualClock clock(100000);
    NoEvents events;
    Prompt::install(std::make_unique<ScriptedPrompt>([](const QString&) {}));

    SourceLink link(LinkTiming(&clock, &events, &events));
    link.setSerialPortFactory(port);
    link.InterfaceType = SourceLink::Serial;
    link.OpenSourceInterface(1, 9600, 0);

    SourceState state;
    state.SourceChoice = sourceChoice;
    state.ThreePhase = threePhase ? 1 : 0;
    state.SourceFound = true;
    QString text;
    SourceIdentification(link, state).IdentifySource(1, 0, text);
    // Set after identification, so the caller's index replaces whatever IdentifySource left there
    // before the commands run.
    state.ModelIndex = modelIndex;
    SourceCommands commands(link, state);
    commands.QuerySourceErrors();
    commands.QuerySourceLimits(text);
    commands.QuerySteadyState(text);
    commands.QueryWaveformCatalog(text);
    commands.FirmwareAtLeast1995();
    commands.ProgramSourceNominal(230, 50, 0, 5);
    // The prompt is installed outside this function's locals, so it is taken out explicitly.
    Prompt::install(nullptr);
}

} // namespace harlo::fuzz
