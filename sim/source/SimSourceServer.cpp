#include "SimSourceServer.h"

#include "Clock.h"

#include <QHostAddress>

namespace harlo::sim {

SimSourceServer::SimSourceServer(SimulatedSource& source, QObject* parent)
    : QObject(parent), source_(source)
{
    connect(&server_, &QTcpServer::newConnection, this, &SimSourceServer::acceptClient);
}

bool SimSourceServer::listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

void SimSourceServer::acceptClient()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        if (client_) {
            // One controller at a time, as a real source on its LAN port.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        client_ = socket;
        connect(socket, &QTcpSocket::readyRead, this, &SimSourceServer::readClient);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void SimSourceServer::readClient()
{
    if (!client_)
        return;
    const QByteArray bytes = client_->readAll();
    received_.push_back({Clock::instance().tickCount(), bytes.toStdString()});
    const std::string reply = source_.receive(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!reply.empty()) {
        client_->write(reply.data(), qint64(reply.size()));
        client_->flush();
    }
}

} // namespace harlo::sim
