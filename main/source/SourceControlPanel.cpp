/*
 * Drives the operator's panel for the source: finding it, switching its output, programming its
 * nominal values and locking its front panel. A scan suited to the interface type tries links
 * through identifyAt, and showOutcome then either shows the link found or puts the panel into
 * simulation. Identification, commands and panel share one link and one state, so SourceAborted,
 * SourceFound and ScanProblem carry the result of a scan to everything that follows. The other
 * actions send their commands over the link that the scan left behind.
 */
#include "SourceControlPanel.h"

#include "LinkMessages.h"
#include "ModelTable.h"
#include "Prompt.h"
#include "SourceNumbers.h"

#include <algorithm>
#include <array>

namespace harlo {
namespace {

constexpr int LastGpibAddress = 31;
constexpr int SerialPortCount = 8;
constexpr int RatesPerPort = 7;
constexpr uint32_t OutputSettleMs = 500;

// The rates of the serial scan, fastest first: 460800 halved three times,
// then 38400, 19200 and 9600.
int32_t scanRate(int k) { return k <= 3 ? 460800 >> k : 153600 >> (k - 2); }

bool isGroupB(int16_t model) { return SourceIdentification::IsModelGroupB(model); }

// A source that answered at `link` without being identified, and why.
QString notIdentified(const QString& link, const QString& result)
{
    return QStringLiteral("The source %1 did not identify itself:").arg(link) + LinkMessages::Break + result;
}

} // namespace

// Both helpers get the same link and state as the panel, so what identification stores is what the
// later commands work with.
SourceControlPanel::SourceControlPanel(SourceLink& link, SourceState& state)
    : link_(link), state_(state), identify_(link, state), commands_(link, state)
{
}

void SourceControlPanel::setVisible(bool visible)
{
    controls.visible = visible;
    if (redraw)
        redraw();
}

// The redraw callback is optional; without it the text is still stored in the controls.
void SourceControlPanel::showStatus(const QString& text)
{
    controls.lblStatus = text;
    if (redraw)
        redraw();
}

QString SourceControlPanel::qv_identify()
{
    // Emptied first, so that a scan that stores no reply returns an empty text and not the reply
    // of an earlier scan.
    state_.IdentifyReply.clear();
    cmdIdentify_Click();
    return state_.IdentifyReply;
}

// The first source that answered but could not be identified is the scan's
// problem, unless a later try finds one: it is there, and only what it
// answered keeps it from control (a model that is not in the model table).
bool SourceControlPanel::identifyAt(int16_t port, int16_t address, QString* result)
{
    QString reply;
    const bool identified = identify_.IdentifySource(port, address, reply) == SourceIdentification::Identified;
    if (identified)
        state_.ScanProblem.clear();
    else if (identify_.sourceAnswered() && state_.ScanProblem.isEmpty())
        state_.ScanProblem = notIdentified(link_.linkPlace(), reply);
    // scanLan asks for the reply, because it reports every failed identification and not only
    // those where the source answered.
    if (result)
        *result = reply;
    return identified;
}

// Runs one complete scan: clears the results of the last one, searches on the chosen interface and
// shows the outcome. An interface type without a scan leaves SourceFound false and so ends in
// simulation.
void SourceControlPanel::cmdIdentify_Click()
{
    // The serial scan processes interface events between its tries, so an enabled button could
    // start a second scan inside this one.
    controls.cmdIdentifyEnabled = false;
    link_.SourceAborted = false;
    state_.SourceFound = false;
    state_.ScanProblem.clear();
    // Kept because showOutcome puts this address back when no source is found.
    const int16_t rememberedAddress = link_.GpibAddress;
    // The scans reset ScanQuiet only on their normal way out. The handler has to do it after an
    // exception, or the link would stay quiet for later exchanges too.
    try {
        switch (link_.InterfaceType) {
        case SourceLink::Gpib: scanGpib(); break;
        case SourceLink::Serial: scanSerial(); break;
        case SourceLink::Lan: scanLan(); break;
        default: break;
        }
        showOutcome(rememberedAddress);
    } catch (const std::exception&) {
        // A failure inside the scan ends it where it stands.
        link_.ScanQuiet = false;
    }
    controls.cmdIdentifyEnabled = true;
    if (redraw)
        redraw();
}

// Tries the addresses in rising order and stops at the first source that is identified, so with
// several sources on the bus the lowest address wins.
void SourceControlPanel::scanGpib()
{
    if (link_.OpenSourceInterface(state_.SerialPort, state_.SerialBaud, 1) != 0) {
        // The link has said why, where it says anything.
        state_.ScanProblem = QStringLiteral("The GPIB board could not be initialised.");
        return;
    }
    // Set only after the board has been opened, so that the link can still tell the operator why
    // the opening failed.
    link_.ScanQuiet = true;
    for (int16_t n = 1; n <= LastGpibAddress; ++n) {
        showStatus(QStringLiteral("Scanning address %1...").arg(n));
        // A try that fails may leave the link aborted, and an aborted link would skip the exchange
        // with the next address.
        link_.SourceAborted = false;
        if (identifyAt(state_.SerialPort, n)) {
            link_.GpibAddress = n;
            state_.SourceFound = true;
            break;
        }
    }
    // identifyAt may already have noted a source that answered without being identified; that text
    // says more and is kept.
    if (!state_.SourceFound && state_.ScanProblem.isEmpty())
        state_.ScanProblem = QStringLiteral("No source answered at GPIB addresses 1 to %1.").arg(LastGpibAddress);
    showStatus(QString());
    link_.ScanQuiet = false;
}

// Tries one port at one rate. The port is closed first, so that each try opens it afresh with its
// own settings, and it is closed again when the opening fails. After a failed identification it
// stays open until the next try closes it.
bool SourceControlPanel::trySerial(int16_t port, int32_t baud)
{
    showStatus(QStringLiteral("Scanning com port %1 at %2 baud...").arg(port).arg(baud));
    link_.closeSerialPort();
    // Lets the interface show the new status and take input between tries, since the full scan can
    // run through many of them.
    link_.timing().processEvents();
    if (link_.OpenSourceInterface(port, baud, 0) != 0) {
        link_.closeSerialPort();
        return false;
    }
    link_.SourceAborted = false;
    return identifyAt(port, link_.GpibAddress);
}

// Searches in three steps of rising cost: the port known from the last scan, then the saved port
// and rate, then each port at each rate. The first step stands alone: when it fails, the scan ends
// and only clears SerialPortKnown, so that the next scan goes on to the other two.
void SourceControlPanel::scanSerial()
{
    link_.ScanQuiet = true;
    if (state_.SerialPortKnown) {
        // The port found before is asked again, and only that port; a source
        // that no longer answers there is searched for anew next time.
        state_.SourceFound = identifyAt(state_.SerialPort, link_.GpibAddress);
        state_.SerialPortKnown = state_.SourceFound;
        if (!state_.SourceFound && state_.ScanProblem.isEmpty())
            state_.ScanProblem = QStringLiteral("No source answered on serial port COM%1.").arg(state_.SerialPort);
    } else if (trySerial(state_.SavedComPort, state_.SavedBaud)) {
        state_.SerialPort = state_.SavedComPort;
        state_.SerialBaud = state_.SavedBaud;
        state_.SourceFound = true;
        state_.SerialPortKnown = true;
    } else {
        // At most 8 ports times 7 rates, 56 tries. The break below leaves only the loop over the
        // rates; the loop over the ports ends through SourceFound in its condition.
        for (int16_t port = 1; port <= SerialPortCount && !state_.SourceFound; ++port) {
            for (int k = 0; k < RatesPerPort; ++k) {
                state_.SerialPort = port;
                state_.SerialBaud = scanRate(k);
                if (trySerial(port, state_.SerialBaud)) {
                    // Saved so that a later scan tries this pair before it goes through all the
                    // ports.
                    state_.SavedComPort = port;
                    state_.SavedBaud = state_.SerialBaud;
                    state_.SourceFound = true;
                    state_.SerialPortKnown = true;
                    break;
                }
            }
        }
        if (!state_.SourceFound && state_.ScanProblem.isEmpty())
            state_.ScanProblem = QStringLiteral("No source answered on serial ports 1 to %1.").arg(SerialPortCount);
    }
    showStatus(QString());
    link_.ScanQuiet = false;
}

// Quiet, as the other scans are: a source that cannot be reached is told
// once, by whoever asked for the scan, with the address and the cause.
void SourceControlPanel::scanLan()
{
    link_.ScanQuiet = true;
    // The return value is not used; lanConnected below decides whether there is a link, and
    // LanOpenProblem gives the cause if there is none.
    link_.OpenSourceInterface(5025, state_.SerialBaud, 1);
    showStatus(QStringLiteral("Connecting IP address %1...").arg(link_.IpAddress));
    link_.SourceAborted = false;
    if (!link_.lanConnected()) {
        state_.ScanProblem = link_.LanOpenProblem;
    } else {
        QString result;
        state_.SourceFound = identifyAt(5025, link_.GpibAddress, &result);
        // The connection stands at this point, so any failure is reported as a failed
        // identification, in place of what identifyAt may have noted.
        if (!state_.SourceFound)
            state_.ScanProblem = notIdentified(link_.linkPlace(), result);
    }
    link_.ScanQuiet = false;
}

// Brings the link flags and the controls into line with the scan. SourceAborted stays set as long
// as the panel shows simulation, and only a later scan that finds a source ends that state here.
void SourceControlPanel::showOutcome(int16_t rememberedAddress)
{
    if (!state_.SourceFound) {
        link_.SourceAborted = true; // every later exchange is skipped
        link_.GpibAddress = rememberedAddress;
        controls.lblStatus = QStringLiteral("Simulation");
        controls.optInterface = OptionDemo;
        return;
    }
    link_.SourceAborted = false;
    switch (link_.InterfaceType) {
    case SourceLink::Gpib:
        controls.lblStatus = QStringLiteral("IEEE-488 # %1").arg(link_.GpibAddress);
        controls.optInterface = OptionIeee488;
        controls.txtAddress = QString::number(link_.GpibAddress);
        break;
    case SourceLink::Serial:
        state_.SerialPort = std::clamp<int16_t>(state_.SerialPort, 1, SerialPortCount);
        controls.lblStatus = QStringLiteral("Com%1").arg(state_.SerialPort);
        controls.optInterface = OptionRs232;
        controls.lblCommPort = QStringLiteral("Comm Port: %1").arg(state_.SerialPort);
        break;
    // Only the status text changes for the LAN; the selected interface option stays as it is.
    case SourceLink::Lan: controls.lblStatus = QStringLiteral("TCPIP  ") + link_.IpAddress; break;
    default: break;
    }
}

// The result is 0 whatever happens; a problem shows in the status text and, in interactive use, in
// a message box.
int16_t SourceControlPanel::qv_program()
{
    cmdProgram_Click();
    return 0;
}

int16_t SourceControlPanel::qv_power_on(int16_t on)
{
    // Only the exact value True switches the output on; any other number, even one that is not 0,
    // switches it off.
    send(on == True ? QStringLiteral("outp 1") : QStringLiteral("outp 0"));
    qv_power_on_check();
    return 0;
}

// Waits for the output to settle, then asks the source for its state. The result is true only for
// a clear "on"; a reply such as "0", "OFF" or an unknown word gives false.
bool SourceControlPanel::qv_power_on_check()
{
    link_.wait_ms(OutputSettleMs);
    send(QStringLiteral("outp?"));
    QString reply = link_.ReadSourceReplyShort();
    // One missing reply may be a single lost exchange, so the query is repeated once before the
    // link is reported as not answering.
    if (reply.isEmpty()) {
        send(QStringLiteral("outp?"));
        reply = link_.ReadSourceReplyShort();
    }
    if (reply.isEmpty()) {
        // Every source answers this query: the link has stopped answering.
        link_.notAnswering(state_.Interactive);
        state_.PowerIsOn = false;
        return false;
    }
    // A number is on when it is not 0; the words the sources use are taken
    // too; anything else cannot confirm that the output is on.
    const QString answer = SourceNumbers::word(reply);
    if (const std::optional<double> number = SourceNumbers::leadingIfAny(answer))
        return *number != 0;
    return answer.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
        || answer.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
}

// Switches the source's output impedance on with the two given values, or off. Both values have to
// be above 0: a resistance of 0.4 with a reactance of 0 switches it off.
void SourceControlPanel::qv_SetImpedance(float resistance, float reactance, int16_t off)
{
    if (off != 0 || resistance <= 0 || reactance <= 0) {
        send(QStringLiteral("outp:imp off"));
        return;
    }
    // For this model the command has to go out ahead of the one that switches the impedance on.
    if (state_.ModelIndex == 41)
        send(QStringLiteral("volt:alc off"));
    send(QStringLiteral("outp:imp on"));
    send(QStringLiteral("outp:imp:real ") + SourceNumbers::shortest(resistance));
    send(QStringLiteral("outp:imp:reac ") + SourceNumbers::shortest(reactance));
}

void SourceControlPanel::qv_SetALCOff() { send(QStringLiteral("VOLT:ALC OFF")); }

void SourceControlPanel::qv_SetLUMET(int16_t on)
{
    if (!ModelTable::WithoutNetworkSwitch.contains(state_.ModelName))
        send(on != 0 ? QStringLiteral("outp:lumet eng") : QStringLiteral("outp:lumet byp"));
    // Sent for models without the switch as well: it couples the phases and sets them all to the
    // nominal voltage, using the text of the field as it was entered.
    send(QStringLiteral("inst:coup all;:volt:ac ") + controls.txtNom[0]);
}

// Releases the front panel when lock is 0 and locks it otherwise; the first argument is ignored.
// Serial and LAN links and the group-B models use text commands, while the remaining models on
// GPIB go through frontPanelOverGpib.
void SourceControlPanel::qv_SetFrontPanel(int16_t, int16_t lock)
{
    const int16_t model = state_.ModelIndex;
    const int16_t type = link_.InterfaceType;
    if (type == SourceLink::Serial || isGroupB(model) || type == SourceLink::Lan) {
        if (lock == 0)
            send(model == 40 ? QStringLiteral("*GTL") : QStringLiteral("syst:loc"));
        else if (model != 40)
            send(QStringLiteral("syst:rem"));
        return;
    }
    if (type == SourceLink::Gpib) {
        frontPanelOverGpib(lock);
        return;
    }
    Prompt::instance().message(LinkMessages::Title,
                               QStringLiteral("No interface available to Lock or Unlock Front panel!"),
                               PromptButtons::Ok, PromptIcon::Information);
}

void SourceControlPanel::cmdErorr_Click()
{
    const QString errors = commands_.QuerySourceErrors();
    showStatus(errors.isEmpty() ? QStringLiteral("No Error") : errors);
}

void SourceControlPanel::cmdLimits_Click()
{
    QString message;
    // The result and the message are dropped; what counts here is the limits that the query leaves
    // in the state.
    commands_.QuerySourceLimits(message);
}

// Reads the limits first, because the programming that follows works with the limits held in the
// state. The success of the programming is judged by lastProgrammingProblem and not by the return
// value.
void SourceControlPanel::cmdProgram_Click()
{
    cmdLimits_Click();
    const float voltage = SourceLink::ToSingleOrZero(controls.txtNom[0]);
    const float frequency = SourceLink::ToSingleOrZero(controls.txtNom[1]);
    // A current of 0 asks for the source's own limit.
    const float current = SourceLink::ToSingleOrZero(controls.txtNom[2]);
    commands_.ProgramSourceNominal(voltage, frequency, current, 1.0f);
    // A source that did not take its nominal output must not look as if it
    // had: say so, and let the operator decide whether to stop.
    const QString problem = commands_.lastProgrammingProblem();
    if (problem.isEmpty())
        return;
    // The status text is set in every case, but the box appears only in interactive use, so that
    // an unattended run does not stop at it.
    showStatus(QStringLiteral("Nominal output not confirmed: ") + problem);
    if (state_.Interactive)
        Prompt::instance().message(LinkMessages::Title,
                                   QStringLiteral("The source did not confirm its nominal output.\r\n") + problem,
                                   PromptButtons::Ok, PromptIcon::Warning);
}

void SourceControlPanel::cmdSteady_Click()
{
    QString message;
    // The settings read go into the shared state; the message is not shown.
    commands_.QuerySteadyState(message);
}

void SourceControlPanel::cmdViewer_Click()
{
    // The callback is optional, and without it the button does nothing.
    if (showTraceWindow)
        showTraceWindow();
}

} // namespace harlo
