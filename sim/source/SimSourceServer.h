#pragma once

#include "SimulatedSource.h"

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <string>
#include <vector>

namespace harlo::sim {

// The simulated source on the LAN: listens on the loopback address only,
// serves one client at a time, and writes each reply in one piece (a reader
// that takes whatever has arrived must get it whole). A second client is
// refused; what happens to clients is told through logged().
//
// A client that sends queries and never reads the replies is not answered
// into memory: once MaxUnsentReplyBytes of replies wait for it, the server
// reads no more of its commands until it has taken them, so its own sending
// stalls as it would against a real source, and no reply is lost.
class SimSourceServer final : public QObject {
    Q_OBJECT
public:
    struct Receipt {
        uint32_t tick;
        std::string bytes;
    };
    // A client's bytes are taken this many at a time, and received() keeps
    // at least the latest KeptReceipts and never twice as many, so that a
    // client that floods the port cannot make the server hold it all.
    static constexpr qint64 ReadChunk = 16 * 1024;
    static constexpr size_t KeptReceipts = 256;
    // The replies that wait for the client stay under this plus the replies
    // to one ReadChunk of its commands.
    static constexpr qint64 MaxUnsentReplyBytes = 64 * 1024;

    explicit SimSourceServer(SimulatedSource& source, QObject* parent = nullptr);

    // Port 0 takes any free port; port() then tells which.
    bool listen(quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }
    const std::vector<Receipt>& received() const { return received_; }
    bool hasClient() const { return !client_.isNull(); }
    // The reply bytes that the client has not taken yet.
    qint64 unsentReplyBytes() const { return client_ ? client_->bytesToWrite() : 0; }

signals:
    void logged(const QString& line);

private:
    void acceptClient();
    void readClient();
    bool clientTakesReplies();
    void keep(Receipt receipt);

    SimulatedSource& source_;
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    bool toldOfUnreadReplies_ = false;
    bool reading_ = false;
    std::vector<Receipt> received_;
};

} // namespace harlo::sim
