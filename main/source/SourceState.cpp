/*
 * Creates the one source state on first use and loads its saved link settings before anyone sees
 * it.
 */
#include "SourceState.h"

#include "SourceSettings.h"

namespace harlo {

SourceState& SourceState::instance()
{
    // The state is never deleted, so references to it stay valid until the program ends, even in
    // destructors of other statics.
    static SourceState* state = [] {
        auto* made = new SourceState();
        made->loadSettings();
        return made;
    }();
    return *state;
}

void SourceState::loadSettings()
{
    // A value that is not a number leaves the variable as it was.
    bool ok = false;
    // toInt sets `ok` afresh at each conversion, so one bad setting does not hold back the others.
    const int port = SourceSettings::get(SourceSettings::ComPort, QStringLiteral("2")).toInt(&ok);
    if (ok)
        SavedComPort = int16_t(port);
    const int baud = SourceSettings::get(SourceSettings::BaudRate, QStringLiteral("460800")).toInt(&ok);
    if (ok)
        SavedBaud = baud;
    const int reset = SourceSettings::get(SourceSettings::SendRst, QStringLiteral("0")).toInt(&ok);
    if (ok)
        SendRST = int16_t(reset);
}

} // namespace harlo
