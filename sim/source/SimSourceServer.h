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
// that takes whatever has arrived must get it whole).
class SimSourceServer final : public QObject {
    Q_OBJECT
public:
    struct Receipt {
        uint32_t tick;
        std::string bytes;
    };

    explicit SimSourceServer(SimulatedSource& source, QObject* parent = nullptr);

    // Port 0 takes any free port; port() then tells which.
    bool listen(quint16 port);
    quint16 port() const { return server_.serverPort(); }
    QString errorString() const { return server_.errorString(); }
    const std::vector<Receipt>& received() const { return received_; }
    bool hasClient() const { return !client_.isNull(); }

private:
    void acceptClient();
    void readClient();

    SimulatedSource& source_;
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    std::vector<Receipt> received_;
};

} // namespace harlo::sim
