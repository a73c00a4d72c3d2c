#include "SimSourceServer.h"

#include "Clock.h"

#include <QHostAddress>

namespace harlo::sim {
namespace {

QString peerOf(const QTcpSocket& socket)
{
    return socket.peerAddress().toString() + QLatin1Char(':') + QString::number(socket.peerPort());
}

} // namespace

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
            emit logged(
                QStringLiteral("refused the client %1: %2 is connected").arg(peerOf(*socket), peerOf(*client_)));
            socket->close();
            socket->deleteLater();
            continue;
        }
        client_ = socket;
        const QString peer = peerOf(*socket);
        emit logged(QStringLiteral("client %1 connected").arg(peer));
        socket->setReadBufferSize(ReadChunk);
        connect(socket, &QTcpSocket::readyRead, this, &SimSourceServer::readClient);
        connect(socket, &QTcpSocket::disconnected, this,
                [this, peer] { emit logged(QStringLiteral("client %1 left").arg(peer)); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void SimSourceServer::readClient()
{
    if (!client_)
        return;
    while (client_ && client_->bytesAvailable() > 0) {
        const QByteArray bytes = client_->read(ReadChunk);
        keep({Clock::instance().tickCount(), bytes.toStdString()});
        const std::string reply = source_.receive(std::string_view(bytes.constData(), size_t(bytes.size())));
        if (!reply.empty()) {
            client_->write(reply.data(), qint64(reply.size()));
            client_->flush();
        }
    }
}

void SimSourceServer::keep(Receipt receipt)
{
    if (received_.size() == 2 * KeptReceipts)
        received_.erase(received_.begin(), received_.begin() + std::ptrdiff_t(KeptReceipts));
    received_.push_back(std::move(receipt));
}

} // namespace harlo::sim
