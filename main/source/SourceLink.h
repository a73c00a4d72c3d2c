#pragma once

#include "GpibTransport.h"
#include "LanTransport.h"
#include "LinkTiming.h"
#include "SerialTransport.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace harlo {

class SourceLinkError;

// The one path to the AC source: single commands out, single reply lines
// back, over a serial port, GPIB board 0 or a TCP connection. It keeps the
// state of the connection, writes every command and reply to the command
// trace on request, and owns the link's error codes and texts. No operation
// raises an error to its caller; each returns a text or a code.
class SourceLink {
public:
    enum Interface : int16_t { NoInterface = 0, Serial = 1, Gpib = 2, Lan = 3 };

    explicit SourceLink(LinkTiming timing = {});
    SourceLink(const SourceLink&) = delete;
    SourceLink& operator=(const SourceLink&) = delete;

    // The program's link, created on first use with the settings of the
    // settings store, its traced lines going to the command trace window.
    static SourceLink& instance();

    // The state of the connection, shared by every part of the program that
    // talks to the source.
    int16_t InterfaceType = NoInterface;
    int16_t GpibAddress = 0;
    bool SourceAborted = false;
    bool TraceCommands = false;
    bool TraceResponses = false;
    int16_t SerialExtraWait = 0;
    bool ScanQuiet = false;
    int32_t RS232Delay = 20;
    int16_t Handshake = 0;
    QString IpAddress;
    QString LastIpAddress;
    // The connection is gone, found lost by a send or closed for a new
    // address, until the link is opened again: the source identified on it
    // is to be identified anew, and a loss is told only once.
    bool LinkLost = false;
    // Why the link counts as lost, naming where it went ("The link to the
    // source at ... is closed: its reply passed 4096 bytes, ..."), for
    // whoever finds the source silent after it; empty while it does not.
    QString LinkLostCause;
    // The whole message that tells the operator of that loss, its code or
    // "Source control failure.  Please check." before the cause; it stands
    // where nobody was told (an unattended run, a quiet scan), and is the
    // cause alone for a loss that tells none (the address changed). The
    // note of a test that the loss stopped gives it.
    QString LinkLostMessage;
    // Why the last LAN open failed, naming the address; empty after one
    // that connected. A quiet scan leaves the telling to its caller.
    QString LanOpenProblem;

    // 0 on success (always for the LAN and without a link); -1 when the
    // serial port cannot be opened or the GPIB initialisation fails; -2 and
    // -3 for a GPIB driver that fails or cannot be loaded.
    int16_t OpenSourceInterface(int16_t port, int32_t baud, int16_t gpibAddress);
    // The empty text, or "E" when the interface reported an error.
    QString SendSourceCommand(const QString& command, int32_t waitMs);
    QString ReadSourceReply();
    // The same with shorter limits, where a missing reply is expected.
    QString ReadSourceReplyShort();

    int16_t InitGpibBus(int16_t address);
    void GpibSend(int board, int16_t address, const QString& text, int endMode);
    // The source gave no reply where one is always given, on a link that is
    // still open (a frozen source): the link counts as lost, and is named
    // to the operator (when told to) once, as a link found gone by a send is.
    void notAnswering(bool tellOperator);
    // Completes the message with the status texts and shows it with Retry
    // and Cancel. Nothing more goes to the source until the answer, which
    // waits while a test's records are completed (Prompt::ask). Retry only
    // closes the box: a passing fault leaves the link as it was. Cancel, or
    // no answer, cuts the source off and its link counts as lost; so does
    // at once a bus that says the source is gone (no listener, no board).
    void GpibErrorBox(QString& message);
    QString IbstaText() const;
    QString IberrText() const;
    QString IbcntText() const;

    void DelayMs(uint32_t milliseconds) const { timing_.DelayMs(milliseconds); }
    void wait_ms(uint32_t milliseconds) const { timing_.wait_ms(milliseconds); }
    // A reply as a number, whatever the machine's language; 0 when it is
    // not one. Blanks and line ends around it do not count.
    static float ToSingleOrZero(const QString& text);

    int32_t& LanTimeoutMs() { return lan_.LanTimeoutMs; }
    bool lanConnected() const { return lan_.isConnected(); }
    // Where the link goes, for the operator: "at IP address 10.0.0.5, port
    // 5025", "on serial port COM2", "at GPIB address 5"; empty without one.
    QString linkPlace() const;
    bool serialPortOpen() const { return serial_.isOpen(); }
    void closeSerialPort() { serial_.close(); }
    const LinkTiming& timing() const { return timing_; }

    // Set-up by the program or a test. A LAN connection to another address
    // than the one now set is closed.
    void loadSettings();
    void setSerialPortFactory(SerialPortFactory factory) { serial_.setPortFactory(std::move(factory)); }
    // The four boxes of the source's IP address, read at every LAN open.
    void setIpAddressBoxes(std::function<QStringList()> boxes) { ipAddressBoxes_ = std::move(boxes); }
    // Where traced lines go (the command trace window).
    void setTraceTarget(std::function<void(const QString&)> target) { traceTarget_ = std::move(target); }

private:
    SourceTransport* transport();
    QString read(SourceTransport::ReadLength length);
    void trace(const QString& line);
    void showError(const QString& text);
    void tellSendFailure(const SourceLinkError& error);
    void tellReadFailure(const SourceLinkError& error);
    void loseLink(bool tellOperator, const QString& cause, const QString& told);
    void markLost(const QString& cause, const QString& message);
    QString configuredIpAddress() const;
    int16_t openSerial(int16_t port, int32_t baud);
    int16_t openGpib();
    void openLan();

    LinkTiming timing_;
    GpibTransport gpib_;
    SerialTransport serial_;
    LanTransport lan_;
    std::function<QStringList()> ipAddressBoxes_;
    std::function<void(const QString&)> traceTarget_;
};

// Text as the source and the trace files hold it (one byte a character).
QByteArray toSourceBytes(const QString& text);
QString fromSourceBytes(const QByteArray& bytes);

} // namespace harlo
