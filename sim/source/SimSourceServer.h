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

    explicit SimSourceServer(SimulatedSource& source, QObject* parent = nullptr);

    // Port 0 takes any free port; port() then tells which.
    bool listen(quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }
    const std::vector<Receipt>& received() const { return received_; }
    bool hasClient() const { return !client_.isNull(); }

signals:
    void logged(const QString& line);

private:
    void acceptClient();
    void readClient();
    void keep(Receipt receipt);

    SimulatedSource& source_;
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    std::vector<Receipt> received_;
};

} // namespace harlo::sim
