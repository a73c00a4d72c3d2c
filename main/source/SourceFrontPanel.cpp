// The front-panel lock of the source over GPIB: the bus's remote and local
// states, and the ABORT that locks the source's keys.
#include "SourceControlPanel.h"

#include "GpibTransport.h"
#include "Prompt.h"

#include <array>

namespace harlo {
namespace {

// Models that are three instruments at three addresses, one a phase.
bool hasPhaseInstruments(int16_t model) { return model == 14 || model == 28 || model == 29; }

bool failed() { return (GpibTransport::driver().ibsta() & gpib::ERR) != 0; }

} // namespace

void SourceControlPanel::frontPanelOverGpib(int16_t lock)
{
    const int16_t model = state_.ModelIndex;
    const int16_t address = link_.GpibAddress;
    const std::array<gpib::Address, 2> list = {address, gpib::NOADDR};
    const auto box = [this](const char* text) {
        QString message = QLatin1String(text);
        link_.GpibErrorBox(message);
    };
    const auto abortAt = [&](int16_t at) {
        link_.GpibSend(GpibTransport::Board, at, QStringLiteral("ABORT"), gpib::NLend);
        return !failed();
    };
    try {
        if (lock == 0) {
            if (model == 40)
                link_.GpibSend(GpibTransport::Board, address, QStringLiteral("*GTL"), gpib::NLend);
            else
                GpibTransport::driver().EnableLocal(GpibTransport::Board, list);
            if (failed())
                box("Error finding all listeners.");
            return;
        }
        if (model == 40)
            return;
        GpibTransport::driver().EnableRemote(GpibTransport::Board, list);
        if (failed())
            return;
        if (!abortAt(address)) {
            box("Error Locking Front Panel.");
            return;
        }
        if (!hasPhaseInstruments(model))
            return;
        if (!abortAt(int16_t(address + 1)))
            box("Error Locking Front Panel for phase B.");
        if (!abortAt(int16_t(address + 2)))
            box("Error Locking Front Panel for phase C.");
    } catch (const std::exception& error) {
        // The driver itself failed (not installed, for one): say so, and
        // leave the front panel as it is.
        Prompt::instance().message(QString(), QString::fromStdString(error.what()), PromptButtons::Ok,
                                   PromptIcon::Critical);
    }
}

} // namespace harlo
