/*
 * Talks to the source over a TCP socket that stays open between commands. open() must succeed
 * before a command can be sent; send() adds the line feed and read() polls for the answer. The
 * waits go through the timing object, and pending events are processed between them so that the
 * socket can make progress.
 */
#include "LanTransport.h"

#include "SourceLinkError.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace harlo {
namespace {

constexpr int ConnectTries = 100;
constexpr uint32_t ConnectPollMs = 50;
constexpr int ReadPolls = 50;
constexpr uint32_t FirstReadWaitMs = 100;
constexpr uint32_t ReadDelayMs = 50;

} // namespace

QString ipv4Literal(const QString& address)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch match = form.match(address);
    if (!match.hasMatch())
        return {};
    QStringList octets;
    for (int i = 1; i <= 4; ++i) {
        const int value = match.captured(i).toInt();
        if (value > 255)
            return {};
        octets << QString::number(value);
    }
    return octets.join(QLatin1Char('.'));
}

void LanTransport::open(const QString& address, QString& lastAddress, quint16 port)
{
    // abort() leaves the socket unconnected, which lets the state check below start a new
    // connection. For the same address, an attempt still under way is kept.
    if (address != lastAddress)
        socket_.abort();
    lastAddress = address;
    const QString literal = ipv4Literal(address);
    if (literal.isEmpty())
        throw SourceLinkError(SourceLinkError::InvalidAddress,
                              QStringLiteral("The IP address \"%1\" is not four numbers from 0 to 255.").arg(address));
    if (socket_.state() == QAbstractSocket::UnconnectedState)
        socket_.connectToHost(QHostAddress(literal), port);
    timing_.processEvents();
    // 100 tries of 50 ms give the connection about 5 s. The check follows the delay, so even an
    // open link costs one 50 ms wait.
    for (int i = 0; i < ConnectTries; ++i) {
        timing_.DelayMs(ConnectPollMs);
        if (isConnected())
            return;
        timing_.processEvents();
    }
    // UnknownSocketError is also the socket's value before any error has occurred, hence the
    // time-out wording. The reason is read before abort() closes the socket.
    const QString why = socket_.error() == QAbstractSocket::UnknownSocketError
        ? QStringLiteral("nothing answered within %1 ms.").arg(ConnectTries * ConnectPollMs)
        : socket_.errorString() + QLatin1Char('.');
    socket_.abort();
    throw LanNotConnected(why);
}

void LanTransport::lan_send(const QByteArray& text)
{
    if (!isConnected())
        throw SourceLinkError(SourceLinkError::WrongConnectionState,
                              QStringLiteral("Wrong protocol or connection state for the requested transaction."));
    socket_.write(text + '\n');
    socket_.flush();
    timing_.processEvents();
}

QByteArray LanTransport::lan_read()
{
    // Zero means not set; the default is stored in the field and stays for later reads.
    if (LanTimeoutMs == 0)
        LanTimeoutMs = 10000;
    if (!isConnected())
        return {};
    timing_.wait_ms(FirstReadWaitMs);
    socket_.bytesAvailable();
    timing_.processEvents();
    // The time-out is spread over 50 polls, rounded to the nearest millisecond: 10000 gives (10000
    // + 25) / 50 = 200 ms each.
    const uint32_t pollMs = uint32_t((LanTimeoutMs + ReadPolls / 2) / ReadPolls);
    for (int i = 0; i < ReadPolls; ++i) {
        if (socket_.bytesAvailable() >= 1)
            break;
        timing_.processEvents();
        timing_.wait_ms(pollMs);
    }
    // The socket's read buffer holds one byte more than the limit, so 4097 waiting bytes reveal an
    // overlong reply while 4096 still pass.
    if (socket_.bytesAvailable() > MaxReplyBytes) {
        // What follows cannot be told from the next reply: the link is
        // closed, and what the source still sends is left unread.
        socket_.abort();
        throw SourceLinkError(SourceLinkError::ReplyTooLong,
                              QStringLiteral("its reply passed %1 bytes, more than any reply of a source")
                                  .arg(MaxReplyBytes));
    }
    QByteArray text = socket_.readAll();
    // The NUL goes first because it may follow the line feed; in the other order that line feed
    // would stay.
    if (text.endsWith('\0'))
        text.chop(1);
    if (text.endsWith('\n'))
        text.chop(1);
    return text;
}

bool LanTransport::send(const QByteArray& command, uint32_t)
{
    // The wait is not used here, and a link that is down shows as an exception from lan_send(),
    // not as false.
    lan_send(command);
    return true;
}

QByteArray LanTransport::read(ReadLength, uint32_t)
{
    timing_.DelayMs(ReadDelayMs);
    return lan_read();
}

} // namespace harlo
