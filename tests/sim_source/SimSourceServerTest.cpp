// The simulated source's loopback server under a client that sends queries
// and does not read what comes back.
#include "SimSourceServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <tuple>
#include <gtest/gtest.h>

namespace harlo {
namespace {

using sim::SimSourceServer;

class SimSourceServerClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        source.setExchangeLog([this](std::string_view, std::string_view) { ++messages; });
        QObject::connect(&server, &SimSourceServer::logged, [this](const QString& line) { log << line; });
        ASSERT_TRUE(server.listen(0)) << server.errorString().toStdString();
        // A client that does not read takes nothing more off the line once
        // this much has come in.
        client.setReadBufferSize(16 * 1024);
        client.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        ASSERT_TRUE(client.waitForConnected(5000));
        for (int round = 0; round < 100 && !server.hasClient(); ++round)
            runEvents(50);
        ASSERT_TRUE(server.hasClient());
    }

    // The events of both ends, for this long.
    static void runEvents(int milliseconds)
    {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // What the two ends have moved so far.
    std::tuple<qint64, qint64, qint64, size_t> progress() const
    {
        return {client.bytesToWrite(), client.bytesAvailable(), server.unsentReplyBytes(), messages};
    }

    // Runs the events until neither end moves any more bytes, keeping the
    // most replies the server held.
    qint64 runUntilStill()
    {
        qint64 mostUnsent = 0;
        for (auto before = progress();; before = progress()) {
            runEvents(200);
            mostUnsent = std::max(mostUnsent, server.unsentReplyBytes());
            if (progress() == before)
                return mostUnsent;
        }
    }

    QStringList log; // outlives the server, which tells of the client leaving
    sim::SimulatedSource source;
    size_t messages = 0; // that the source took
    SimSourceServer server {source};
    QTcpSocket client;
};

TEST_F(SimSourceServerClient, RepliesThatTheClientDoesNotReadWaitForItAndNoneIsLost)
{
    const QByteArray reply = QByteArray::fromStdString(source.personality().identification() + "\n");
    // Replies of about 12 MiB: far more than the loopback's buffers hold.
    constexpr int Queries = 400000;
    client.write(QByteArray("*idn?\n").repeated(Queries));

    const qint64 mostUnsent = runUntilStill();
    // One ReadChunk of these queries answers with about five times its size.
    EXPECT_LE(mostUnsent, SimSourceServer::MaxUnsentReplyBytes + 6 * SimSourceServer::ReadChunk);
    EXPECT_EQ(log.filter(QStringLiteral("does not read its replies: its commands wait until it does")).size(), 1)
        << log.join('\n').toStdString();

    // Once it reads, it gets every reply, whole and in order.
    client.setReadBufferSize(0);
    QByteArray received;
    for (int still = 0; received.size() < Queries * reply.size() && still < 100;) {
        const qsizetype before = received.size();
        runEvents(10);
        received += client.readAll();
        still = received.size() == before ? still + 1 : 0;
    }
    ASSERT_EQ(received.size(), Queries * reply.size());
    EXPECT_EQ(received, reply.repeated(Queries));
    EXPECT_EQ(source.errors().size(), 0u);
}

} // namespace
} // namespace harlo
