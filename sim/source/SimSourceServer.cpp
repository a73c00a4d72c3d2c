#include "SimSourceServer.h"

#include "Clock.h"

#include <QHostAddress>
#include <QScopedValueRollback>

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
        toldOfUnreadReplies_ = false;
        const QString peer = peerOf(*socket);
        emit logged(QStringLiteral("client %1 connected").arg(peer));
        socket->setReadBufferSize(ReadChunk);
        connect(socket, &QTcpSocket::readyRead, this, &SimSourceServer::readClient);
        // The commands held back while replies waited are read once the
        // client has taken some: no new bytes may come to announce them.
        connect(socket, &QTcpSocket::bytesWritten, this, &SimSourceServer::readClient);
        connect(socket, &QTcpSocket::disconnected, this,
                [this, peer] { emit logged(QStringLiteral("client %1 left").arg(peer)); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void SimSourceServer::readClient()
{
    // Writing a reply may tell of bytes written at once, which calls this
    // again: the loop under way goes on with whatever the client sent.
    if (!client_ || reading_)
        return;
    const QScopedValueRollback guard(reading_, true);
    while (client_ && client_->bytesAvailable() > 0 && clientTakesReplies()) {
        const QByteArray bytes = client_->read(ReadChunk);
        keep({Clock::instance().tickCount(), bytes.toStdString()});
        const std::string reply = source_.receive(std::string_view(bytes.constData(), size_t(bytes.size())));
        if (!reply.empty()) {
            client_->write(reply.data(), qint64(reply.size()));
            client_->flush();
        }
    }
}

bool SimSourceServer::clientTakesReplies()
{
    if (client_->bytesToWrite() < MaxUnsentReplyBytes)
        return true;
    if (!toldOfUnreadReplies_) {
        toldOfUnreadReplies_ = true;
        emit logged(QStringLiteral("client %1 does not read its replies: its commands wait until it does")
                        .arg(peerOf(*client_)));
    }
    return false;
}

void SimSourceServer::keep(Receipt receipt)
{
    if (received_.size() == 2 * KeptReceipts)
        received_.erase(received_.begin(), received_.begin() + std::ptrdiff_t(KeptReceipts));
    received_.push_back(std::move(receipt));
}

} // namespace harlo::sim
