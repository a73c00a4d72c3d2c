// The simulated AC source under a peer that keeps sending: the input is
// sent again and again until 1 MiB or 10 000 message units (";" or line
// ends) have gone out. A pattern without a line end is a line that never
// ends; one with line ends, a flood of messages.
//
// The flood goes to the source itself, which must hold little whatever it
// was sent, and then to the source on its loopback server from a client that
// does not read until it can send no more: the replies that wait for it must
// stay bounded. The client then reads, and gets every reply that the source
// itself gave, in order, the answer to a last *IDN? among them. Each input
// costs a bounded amount of work, so that the test run's count of inputs
// bounds its time on a slow machine too.

#include "FuzzSupport.h"
#include "SimSourceServer.h"
#include "SimulatedSource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sanitizer/allocator_interface.h>
#include <string>
#include <sys/socket.h>
#include <tuple>
#include <vector>

namespace {

using harlo::fuzz::fail;
using harlo::sim::SimSourceServer;
using harlo::sim::SimulatedSource;

constexpr std::size_t SentBytes = 1u << 20;
constexpr std::size_t SentUnits = 10000;
// What the source may hold, whatever it was sent.
constexpr std::size_t MaxHeldBytes = 1u << 20;
// The client takes this little off the line while it does not read, and the
// kernel holds this little for either end, so that unread replies soon wait
// in the server. (A smaller buffer of the client's makes the loopback crawl.)
constexpr int ClientBufferBytes = 16 * 1024;
constexpr int ServerSendBufferBytes = 4096;
// How long the client waits, in rounds of a millisecond or more, for replies
// that no longer come.
constexpr int ReplyWaitRounds = 10000;

bool endsUnit(char c) { return c == '\n' || c == ';'; }

// The pattern repeated until the flood's limits.
std::string floodOf(std::string_view pattern)
{
    std::string flood;
    std::size_t units = 0;
    while (flood.size() < SentBytes && units < SentUnits)
        for (const char c : pattern) {
            flood += c;
            units += endsUnit(c) ? 1 : 0;
        }
    return flood;
}

// Ends the line under way, then asks for the identification.
constexpr std::string_view Identify = "\n*IDN?\n";

struct SourceAnswer {
    // To the flood, then to Identify.
    std::string replies;
    // The most that the line ends within one ReadChunk of the flood are
    // answered with: what one reading of the server can add to the replies
    // that wait.
    std::size_t mostPerRead = 0;
};

// A reply and where in the flood the line that it answers ends.
struct LineEnd {
    std::size_t at;
    std::size_t replyBytes;
};

std::size_t mostPerRead(const std::vector<LineEnd>& ends)
{
    std::size_t most = 0, inWindow = 0;
    for (std::size_t first = 0, last = 0; last < ends.size(); ++last) {
        inWindow += ends[last].replyBytes;
        while (ends[last].at - ends[first].at >= std::size_t(SimSourceServer::ReadChunk))
            inWindow -= ends[first++].replyBytes;
        most = std::max(most, inWindow);
    }
    return most;
}

// The flood straight to the source, a line (or a ReadChunk of a long one) at
// a time.
SourceAnswer answerOfSource(const std::string& flood)
{
    SourceAnswer answer;
    std::vector<LineEnd> ends;
    ends.reserve(std::size_t(std::count(flood.begin(), flood.end(), '\n')));
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    {
        SimulatedSource source;
        const std::string_view bytes(flood);
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t lineEnd = bytes.find('\n', at);
            const std::size_t pieceEnd = std::min(lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1,
                                                  at + std::size_t(SimSourceServer::ReadChunk));
            const std::string reply = source.receive(bytes.substr(at, pieceEnd - at));
            if (!reply.empty())
                ends.push_back({pieceEnd - 1, reply.size()});
            answer.replies += reply;
            at = pieceEnd;
        }
        const std::size_t after = __sanitizer_get_current_allocated_bytes();
        const std::size_t kept = before + answer.replies.capacity();
        const std::size_t held = after > kept ? after - kept : 0;
        if (held > MaxHeldBytes)
            fail("the simulated source holds " + std::to_string(held) + " bytes after " +
                 std::to_string(flood.size()) + " bytes received");
        const std::string identified = source.receive(Identify);
        if (!identified.ends_with(source.personality().identification() + source.personality().terminator))
            fail("the simulated source no longer answers *IDN? after a flood");
        answer.replies += identified;
    }
    answer.mostPerRead = mostPerRead(ends);
    return answer;
}

// The kernel's send buffer of the server's end of the connection, found
// among the process's descriptors, made small: on the loopback it would
// otherwise take megabytes of replies before any waited in the server.
void shrinkSendBuffer(quint16 serverPort, quint16 clientPort)
{
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in local {}, peer {};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0
            || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 || local.sin_family != AF_INET
            || ntohs(local.sin_port) != serverPort || ntohs(peer.sin_port) != clientPort)
            continue;
        const int bytes = ServerSendBufferBytes;
        if (setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) != 0)
            fail("cannot set the send buffer of the server's end");
        return;
    }
    fail("the server's end of the connection is not found");
}

void runEvents(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

class Loopback {
public:
    Loopback()
    {
        source_.setExchangeLog([this](std::string_view, std::string_view) { ++messages_; });
        if (!server_.listen(0))
            fail("the simulated source cannot listen: " + server_.errorString().toStdString());
        client_.setReadBufferSize(ClientBufferBytes);
        client_.connectToHost(QStringLiteral("127.0.0.1"), server_.port());
        if (!client_.waitForConnected(ReplyWaitRounds))
            fail("cannot connect to the simulated source");
        client_.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, ClientBufferBytes);
        for (int round = 0; round < 1000 && !server_.hasClient(); ++round)
            runEvents(1);
        if (!server_.hasClient())
            fail("the simulated source does not take its client");
        shrinkSendBuffer(server_.port(), client_.localPort());
    }

    // Sends the flood and reads nothing until neither end moves; returns the
    // most reply bytes that waited in the server meanwhile.
    qint64 sendWithoutReading(const std::string& flood)
    {
        client_.write(flood.data(), qint64(flood.size()));
        qint64 mostWaiting = 0;
        for (int stillRounds = 0; stillRounds < 3;) {
            const auto before = progress();
            runEvents(stillRounds == 0 ? 0 : 1);
            mostWaiting = std::max(mostWaiting, server_.unsentReplyBytes());
            stillRounds = progress() == before ? stillRounds + 1 : 0;
        }
        return mostWaiting;
    }

    // Reads until `size` bytes have come, or none come for a while.
    std::string read(std::size_t size)
    {
        client_.setReadBufferSize(0);
        std::string received;
        for (int waited = 0; received.size() < size && waited < ReplyWaitRounds;) {
            const std::size_t before = received.size();
            runEvents(1);
            received += client_.readAll().toStdString();
            waited = received.size() == before ? waited + 1 : 0;
        }
        return received;
    }

    void send(std::string_view bytes) { client_.write(bytes.data(), qint64(bytes.size())); }

    // The client leaves, and the server lets go of its end now rather than
    // during the next input, whose allocations libFuzzer counts.
    ~Loopback()
    {
        client_.disconnectFromHost();
        for (int round = 0; round < 1000 && server_.hasClient(); ++round) {
            runEvents(1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

private:
    std::tuple<qint64, qint64, qint64, std::size_t> progress() const
    {
        return {client_.bytesToWrite(), client_.bytesAvailable(), server_.unsentReplyBytes(), messages_};
    }

    SimulatedSource source_;
    std::size_t messages_ = 0;
    SimSourceServer server_ {source_};
    QTcpSocket client_;
};

void floodTheServer(const std::string& flood, const SourceAnswer& answer)
{
    Loopback loopback;
    const qint64 mostWaiting = loopback.sendWithoutReading(flood);
    const qint64 allowed = SimSourceServer::MaxUnsentReplyBytes + qint64(answer.mostPerRead);
    if (mostWaiting > allowed)
        fail(std::to_string(mostWaiting) + " bytes of replies wait in the server for a client that does not read (" +
             std::to_string(allowed) + " allowed)");
    loopback.send(Identify);
    const std::string replies = loopback.read(answer.replies.size());
    if (replies != answer.replies)
        fail("the client got " + std::to_string(replies.size()) + " bytes of replies, not the " +
             std::to_string(answer.replies.size()) + " of the source itself");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // A pattern this long is no flood of its own; longer ones only repeat.
    harlo::fuzz::addDefaultOptions(argc, argv, {"-max_len=256"});
    static int applicationArgc = 1;
    static QCoreApplication application(applicationArgc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string flood = floodOf(harlo::fuzz::bytesOf(data, size));
    floodTheServer(flood, answerOfSource(flood));
    return 0;
}
