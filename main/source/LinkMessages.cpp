/*
 * Builds the texts shown when the source link fails. Messages with an error code go through
 * coded(), which puts the code on a line of its own; those about a lost link combine the control
 * failure with a sentence naming the link. The functions only assemble strings, so showing them is
 * up to the caller.
 */
#include "LinkMessages.h"

namespace harlo::LinkMessages {
namespace {

const QString crlf = QStringLiteral("\r\n");
const QString noConnection = QStringLiteral("Interface will be set to No Connection.");

// Separates with Break (LF CR), whereas the texts without a code use CR LF: coded("E1005", "x")
// gives "E1005", LF, CR, "x".
QString coded(const char* code, const QString& rest) { return QLatin1String(code) + Break + rest; }

const QString controlFailure = QStringLiteral("Source control failure.  Please check.");

} // namespace

QString StoppedAnswering(const QString& link)
{
    return QStringLiteral("The link to the source %1 stopped answering.").arg(link);
}

QString LinkClosed(const QString& link, const QString& why)
{
    // The full stop is added here, so the reason must come without one, as the reply-too-long text
    // of LanTransport does. Passing both arguments in one arg() call keeps a "%2" inside the
    // link's name from being replaced.
    return QStringLiteral("The link to the source %1 is closed: %2.").arg(link, why);
}

QString E1001(const QString& description) { return coded("E1001", description); }
QString E1002(const QString& description, const QString& lostLink)
{
    // Without a lost link the text ends at the description, so callers that pass one argument get
    // the plain E1002 message.
    if (lostLink.isEmpty())
        return coded("E1002", description);
    return coded("E1002", description) + Break + StoppedAnswering(lostLink);
}

QString NotAnswering(const QString& link) { return controlFailure + crlf + StoppedAnswering(link); }

QString ReplyTooLong(const QString& link, const QString& description)
{
    return controlFailure + crlf + LinkClosed(link, description);
}

QString E1004(const QString& description)
{
    return coded("E1004", description) + Break + QStringLiteral("A problem occurred trying to") + Break
        + QStringLiteral("access the National Instruments") + Break + QStringLiteral("GPIB Controller. Please check")
        + Break + QStringLiteral("your GPIB card installation.");
}

QString E1005(const QString& description) { return coded("E1005", description); }

QString E1006SerialOpen(const QString& description)
{
    return coded("E1006", description) + Break + QStringLiteral("Com Port not available! Try another port.");
}

QString E1006LanNotConnected(const QString& description)
{
    return coded("E1006", description) + QStringLiteral("Trapped Error: Ethernet connection failed.") + crlf
        + noConnection;
}

QString E1006LanError(int number, const QString& description)
{
    return coded("E1006", description) + QStringLiteral("Trapped error ") + QString::number(number) + crlf
        + description + crlf + noConnection;
}

// Ends without a break because each GPIB status text begins with its own.
QString E1010(const QString& command) { return coded("E1010", QStringLiteral("Error sending ") + command); }

QString LanNotOpened(const QString& link, const QString& description)
{
    // No full stop is added: the reasons from LanTransport::open() already end with one.
    return QStringLiteral("No connection to the source %1: %2").arg(link, description);
}

} // namespace harlo::LinkMessages
