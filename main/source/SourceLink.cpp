#include "SourceLink.h"

#include "GpibStatusText.h"
#include "LinkMessages.h"
#include "NumberText.h"
#include "Prompt.h"
#include "SourceLinkError.h"
#include "SourceSettings.h"
#include "Text.h"
#include "frmViewer.h"
#include "serial/QtSerialDevice.h"

namespace harlo {

QByteArray toSourceBytes(const QString& text) { return QByteArray::fromStdString(utf8ToCp1252(text.toStdString())); }
QString fromSourceBytes(const QByteArray& bytes) { return QString::fromStdString(cp1252ToUtf8(bytes.toStdString())); }

SourceLink::SourceLink(LinkTiming timing)
    : timing_(timing), gpib_(timing_, GpibAddress), serial_(timing_, SerialExtraWait), lan_(timing_)
{
    serial_.setPortFactory(mappedSerialPort);
    ipAddressBoxes_ = [] { return SourceSettings::splitIpAddress(SourceSettings::get(SourceSettings::IpAddress)); };
}

SourceLink& SourceLink::instance()
{
    static SourceLink* link = [] {
        auto* made = new SourceLink();
        made->loadSettings();
        frmViewer::attach(*made);
        return made;
    }();
    return *link;
}

void SourceLink::loadSettings()
{
    bool ok = false;
    const int handshake = SourceSettings::get(SourceSettings::Handshake, QStringLiteral("1")).toInt(&ok);
    if (ok)
        Handshake = int16_t(handshake);
    // Nothing more goes to the source at the old address.
    if (lan_.isConnected() && configuredIpAddress() != LastIpAddress) {
        lan_.close();
        const QString closed =
            LinkMessages::LinkClosed(linkPlace(), QStringLiteral("the source's address was changed"));
        markLost(closed, closed);
    }
}

QString SourceLink::configuredIpAddress() const
{
    QStringList boxes = ipAddressBoxes_ ? ipAddressBoxes_() : QStringList();
    while (boxes.size() < 4)
        boxes << QString();
    return boxes.mid(0, 4).join(QLatin1Char('.'));
}

QString SourceLink::linkPlace() const
{
    switch (InterfaceType) {
    case Serial: return QStringLiteral("on serial port COM%1").arg(serial_.port());
    case Gpib: return QStringLiteral("at GPIB address %1").arg(GpibAddress);
    case Lan: {
        // Before its first open the link goes where the settings say.
        const QString address = IpAddress.isEmpty() ? configuredIpAddress() : IpAddress;
        return QStringLiteral("at IP address %1, port %2").arg(address).arg(SourceSettings::lanPort());
    }
    default: return {};
    }
}

SourceTransport* SourceLink::transport()
{
    switch (InterfaceType) {
    case Serial: return &serial_;
    case Gpib: return &gpib_;
    case Lan: return &lan_;
    default: return nullptr;
    }
}

void SourceLink::showError(const QString& text)
{
    Prompt::instance().message(LinkMessages::Title, text, PromptButtons::Ok, PromptIcon::Critical);
}

// A send that finds the link gone says so once, naming where the link went;
// the sends after it fail quietly until the link is opened again.
void SourceLink::tellSendFailure(const SourceLinkError& error)
{
    if (error.number() != SourceLinkError::CommandRefused) {
        const QString link = linkPlace();
        loseLink(true, LinkMessages::StoppedAnswering(link), LinkMessages::E1002(error.description(), link));
        return;
    }
    // A refused command leaves the link as it was, and is told each time.
    if (!ScanQuiet)
        showError(LinkMessages::E1002(error.description(), QString()));
}

// A reply that passed the link's bound closed the link: the link counts as
// lost and is named once, as a link found gone by a send is. The other read
// failures stay quiet: the reply is empty.
void SourceLink::tellReadFailure(const SourceLinkError& error)
{
    if (error.number() != SourceLinkError::ReplyTooLong)
        return;
    const QString link = linkPlace();
    loseLink(true, LinkMessages::LinkClosed(link, error.description()),
             LinkMessages::ReplyTooLong(link, error.description()));
}

void SourceLink::notAnswering(bool tellOperator)
{
    // A source cut off was not asked: its silence says nothing of the link.
    if (SourceAborted)
        return;
    loseLink(tellOperator, LinkMessages::StoppedAnswering(linkPlace()), LinkMessages::NotAnswering(linkPlace()));
}

// The link counts as lost for `cause`; the operator is told `told` (when
// told to) the first time only.
void SourceLink::loseLink(bool tellOperator, const QString& cause, const QString& told)
{
    const bool toldBefore = LinkLost;
    markLost(cause, told);
    if (tellOperator && !ScanQuiet && !toldBefore)
        showError(told);
}

// The first cause of a loss, and its message, are the ones that stand until
// the link is opened again.
void SourceLink::markLost(const QString& cause, const QString& message)
{
    if (!LinkLost) {
        LinkLostCause = cause;
        LinkLostMessage = message;
    }
    LinkLost = true;
}

void SourceLink::trace(const QString& line)
{
    if (traceTarget_)
        traceTarget_(line);
}

int16_t SourceLink::OpenSourceInterface(int16_t port, int32_t baud, int16_t)
{
    LinkLost = false;
    LinkLostCause.clear();
    LinkLostMessage.clear();
    switch (InterfaceType) {
    case Serial: return openSerial(port, baud);
    case Gpib: return openGpib();
    case Lan: openLan(); return 0;
    default: return 0;
    }
}

int16_t SourceLink::openSerial(int16_t port, int32_t baud)
{
    try {
        serial_.open(port, baud, Handshake == 1);
        return 0;
    } catch (const SourceLinkError& error) {
        if (!ScanQuiet)
            showError(LinkMessages::E1006SerialOpen(error.description()));
        SourceAborted = true;
        return -1;
    }
}

int16_t SourceLink::openGpib()
{
    serial_.close();
    try {
        return gpib_.InitGpibBus();
    } catch (const SourceLinkError& error) {
        SourceAborted = true;
        if (error.number() == SourceLinkError::DriverNotLoaded) {
            showError(LinkMessages::E1004(error.description()));
            return -3;
        }
        showError(LinkMessages::E1005(error.description()));
        return -2;
    }
}

void SourceLink::openLan()
{
    IpAddress = configuredIpAddress();
    LanOpenProblem.clear();
    auto fail = [this](const SourceLinkError& error, const QString& box) {
        LanOpenProblem = LinkMessages::LanNotOpened(linkPlace(), error.description());
        if (!ScanQuiet)
            showError(box);
    };
    try {
        lan_.open(IpAddress, LastIpAddress, SourceSettings::lanPort());
    } catch (const LanNotConnected& error) {
        fail(error, LinkMessages::E1006LanNotConnected(QString()));
    } catch (const SourceLinkError& error) {
        fail(error, LinkMessages::E1006LanError(error.number(), error.description()));
    }
}

int16_t SourceLink::InitGpibBus(int16_t)
{
    try {
        return gpib_.InitGpibBus();
    } catch (const SourceLinkError&) {
        return -1;
    }
}

void SourceLink::GpibSend(int board, int16_t address, const QString& text, int endMode)
{
    gpib_.GpibSend(board, address, toSourceBytes(text), endMode);
}

QString SourceLink::IbstaText() const { return harlo::IbstaText(GpibTransport::driver().status()); }
QString SourceLink::IberrText() const { return harlo::IberrText(GpibTransport::driver().status()); }
QString SourceLink::IbcntText() const { return harlo::IbcntText(GpibTransport::driver().status()); }

void SourceLink::GpibErrorBox(QString& message)
{
    message += IbstaText() + IberrText() + IbcntText();
    if (GpibTransport::sourceGone(GpibTransport::driver().status()))
        markLost(message, message);
    // Cut off until the answer. Retry only closes the box; Cancel, or no
    // answer, leaves the source cut off and its link lost.
    SourceAborted = true;
    Prompt::instance().ask(LinkMessages::Title, message, PromptButtons::RetryCancel, PromptIcon::Critical,
                           [this, message](PromptAnswer answer) {
                               SourceAborted = answer != PromptAnswer::Retry;
                               if (SourceAborted)
                                   markLost(message, message);
                           },
                           PromptAnswer::Cancel);
}

QString SourceLink::SendSourceCommand(const QString& command, int32_t waitMs)
{
    if (SourceAborted)
        return {};
    if (TraceCommands)
        trace(command);
    try {
        // One command is one line: a line break inside it would make the
        // source run a second command that nobody asked for.
        if (command.contains(QLatin1Char('\n')) || command.contains(QLatin1Char('\r'))
            || command.contains(QChar(0)))
            throw SourceLinkError(SourceLinkError::CommandRefused,
                                  QStringLiteral("The command holds a line break and was not sent."));
        SourceTransport* way = transport();
        if (!way)
            return {};
        if (way->send(toSourceBytes(command), uint32_t(std::max(waitMs, 0))))
            return {};
        // Only the GPIB driver reports a failed send.
        if (!ScanQuiet) {
            QString message = LinkMessages::E1010(command);
            GpibErrorBox(message);
        }
        return QStringLiteral("E");
    } catch (const SourceLinkError& error) {
        tellSendFailure(error);
        return QStringLiteral("E");
    }
}

QString SourceLink::read(SourceTransport::ReadLength length)
{
    const uint32_t start = timing_.now();
    QString reply;
    if (!SourceAborted) {
        try {
            if (SourceTransport* way = transport())
                reply = fromSourceBytes(way->read(length, start));
        } catch (const SourceLinkError& error) {
            tellReadFailure(error);
            return {};
        }
    }
    if (TraceResponses)
        trace(QStringLiteral("->") + reply);
    return reply;
}

QString SourceLink::ReadSourceReply() { return read(SourceTransport::ReadLength::Normal); }
QString SourceLink::ReadSourceReplyShort() { return read(SourceTransport::ReadLength::Short); }

float SourceLink::ToSingleOrZero(const QString& text)
{
    return toSingle(text.trimmed().toStdString()).value_or(0.0f);
}

} // namespace harlo
