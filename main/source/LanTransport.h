#pragma once

#include "LinkTiming.h"
#include "SourceTransport.h"

#include <QString>
#include <QTcpSocket>

namespace harlo {

// The source on the LAN: a TCP connection to its SCPI port, kept between
// commands. Only a numeric IPv4 address is connected to; no name is ever
// looked up, so the commands cannot be steered to another host.
class LanTransport final : public SourceTransport {
public:
    static constexpr quint16 ScpiPort = 5025;
    // The longest reply taken from the source: an instrument's replies are
    // short lines, and a source that sends more without ending its line
    // must not fill the program's memory. No more than this and one byte is
    // ever held of what it sends.
    static constexpr qint64 MaxReplyBytes = 4096;

    explicit LanTransport(const LinkTiming& timing) : timing_(timing) { socket_.setReadBufferSize(MaxReplyBytes + 1); }

    // Connects to `address` unless already connected or connecting there;
    // closes a connection to another address first. Throws LanNotConnected,
    // with what the attempt met, when the connection does not come up, and
    // SourceLinkError for an address that is not four numbers from 0 to 255.
    void open(const QString& address, QString& lastAddress, quint16 port);
    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    void close() { socket_.abort(); }

    bool send(const QByteArray& command, uint32_t waitMs) override;
    QByteArray read(ReadLength length, uint32_t start) override;

    // Sends the text and a line feed, then lets the interface run.
    void lan_send(const QByteArray& text);
    // Whatever has arrived after a short wait, without a trailing NUL and
    // line feed; the empty text when the connection is down. More than
    // MaxReplyBytes closes the connection and throws ReplyTooLong.
    QByteArray lan_read();

    int32_t LanTimeoutMs = 0;

private:
    const LinkTiming& timing_;
    QTcpSocket socket_;
};

// Four decimal numbers from 0 to 255 joined by dots, nothing else; empty
// when the text is not such an address.
QString ipv4Literal(const QString& address);

} // namespace harlo
