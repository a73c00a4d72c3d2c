/*
 * Drives the source control panel over serial, GPIB and LAN against simulated sources: finding a
 * source, switching and checking its output, impedance, front panel lock and nominal programming.
 * The interface type set on the link decides which way qv_identify() searches, and the outcome is
 * read from the state, the link and the texts of the controls. A failed search leaves its reason
 * in ScanProblem and shows no box. Later failures may show one, and the tests that expect a box
 * script its answer beforehand. A source that is lost or not confirmed in an unattended run is
 * only recorded.
 */
#include "FixedAnswerDevice.h"
#include "LinkMessages.h"
#include "SerialHandle.h"
#include "SimSourceServer.h"
#include "SourceFixture.h"
#include "SourceSettings.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <map>

namespace harlo {
namespace {

class Panel : public testing::SourceFixture {
protected:
    // Read-only access for the checks; tests that enter text write to panel.controls directly.
    const SourceControlPanel::Controls& controls() const { return panel.controls; }
};

// Serial ports 1 to 8; the source listens on one of them at one rate, the
// others are silent.
class SerialScan : public Panel {
protected:
    SerialScan()
    {
        link.InterfaceType = SourceLink::Serial;
        state.SourceChoice = 1;
        silent.personality().silent = true;
        // Called for each port the link wants to open, so the list of tries records the order of
        // the search as well as its length. The handle is only a wrapper: the link may destroy it
        // and the port behind it stays for the next try.
        link.setSerialPortFactory([this](int number, std::string&) -> std::unique_ptr<SerialDevice> {
            tries.push_back(number);
            return std::make_unique<testing::SerialHandle>(number == sourcePort ? sourceLine : port(number));
        });
    }
    sim::SimSerialPort& port(int number)
    {
        // Makes a silent port the first time its number is asked for and returns the same one
        // afterwards. A std::map does not move its elements, so references held by earlier handles
        // stay valid.
        auto [place, made] = silentPorts.try_emplace(number, silent);
        return place->second;
    }
    void placeSource(int number, int32_t baud)
    {
        // The factory reads this number at every try, so a test can move the source to another
        // port between two searches.
        sourcePort = number;
        source().personality().baud = baud;
    }
    sim::SimulatedSource silent;
    std::map<int, sim::SimSerialPort> silentPorts;
    sim::SimSerialPort sourceLine {source(), [this] { return clock.tickCount(); }};
    // 0 is none of the ports 1 to 8, so no port has the source until placeSource() is called.
    int sourcePort = 0;
    std::vector<int> tries;
};

TEST_F(SerialScan, SourceOnPort3AtTheThirdRateIsFoundAfterEighteenTries)
{
    placeSource(3, 115200);
    const QString found = panel.qv_identify();
    EXPECT_EQ(found, "NORVALE,SIM-G100,SN10042,2.01");
    // One try at the saved port, fourteen on the ports that come before port 3, then three rates
    // on port 3 itself: 18 in all.
    EXPECT_EQ(tries.size(), 1u + 14u + 3u);
    EXPECT_EQ(tries.front(), 2) << "the saved port first";
    // The settings that worked become the saved ones, so the next search can begin with them.
    EXPECT_EQ(state.SavedComPort, 3);
    EXPECT_EQ(state.SavedBaud, 115200);
    EXPECT_TRUE(state.SerialPortKnown);
    EXPECT_EQ(sourceLine.settings().baud, 115200);
    EXPECT_EQ(controls().lblStatus, "Com3");
    EXPECT_EQ(controls().lblCommPort, "Comm Port: 3");
    EXPECT_EQ(controls().optInterface, SourceControlPanel::OptionRs232);
    EXPECT_TRUE(controls().cmdIdentifyEnabled);
    // The search silences the link's own boxes while it runs, and has to give them back at the
    // end.
    EXPECT_FALSE(link.ScanQuiet);
    EXPECT_TRUE(prompt->records().empty()) << "the scan shows no box of its own";
}

TEST_F(SerialScan, RightSavedSettingsTakeOneTry)
{
    placeSource(6, 9600);
    // Port and rate both match the source, so the first try must succeed and no other port is
    // opened.
    state.SavedComPort = 6;
    state.SavedBaud = 9600;
    EXPECT_FALSE(panel.qv_identify().isEmpty());
    EXPECT_EQ(tries.size(), 1u);
    EXPECT_EQ(controls().lblStatus, "Com6");
    EXPECT_EQ(state.SerialPort, 6);
    EXPECT_EQ(state.SerialBaud, 9600);
}

TEST_F(SerialScan, KnownPortIsAskedAgainAndSearchedAnewWhenTheSourceLeftIt)
{
    placeSource(2, 460800);
    ASSERT_FALSE(panel.qv_identify().isEmpty());
    // Emptied so that the next identification shows whether it opened anything.
    tries.clear();
    EXPECT_FALSE(panel.qv_identify().isEmpty());
    EXPECT_TRUE(tries.empty()) << "the open port is asked, nothing scanned";

    source().personality().silent = true; // switched off
    EXPECT_EQ(panel.qv_identify(), "");
    EXPECT_FALSE(state.SourceFound);
    // Forgetting the port is what makes the next identification search again; otherwise the source
    // would not be found on port 5 below.
    EXPECT_FALSE(state.SerialPortKnown);
    EXPECT_EQ(controls().lblStatus, "Simulation");
    EXPECT_EQ(state.ScanProblem, "No source answered on serial port COM2.");

    source().personality().silent = false; // back, on another port
    placeSource(5, 460800);
    EXPECT_FALSE(panel.qv_identify().isEmpty());
    EXPECT_EQ(controls().lblStatus, "Com5");
}

TEST_F(Panel, GpibSourceAtAddress30IsFoundOnTheThirtiethTry)
{
    // Moves the source from address 5 to 30 and starts from 9, so that the search has to pass
    // every other address first.
    bus.attach(5, nullptr);
    bus.attach(30, &instrument);
    link.GpibAddress = 9;
    EXPECT_EQ(panel.qv_identify(), "NORVALE,SIM-G100,SN10042,2.01");
    EXPECT_EQ(link.GpibAddress, 30);
    EXPECT_EQ(controls().txtAddress, "30");
    EXPECT_EQ(controls().lblStatus, "IEEE-488 # 30");
    EXPECT_EQ(controls().optInterface, SourceControlPanel::OptionIeee488);
    int identifications = 0;
    // The log shows the command in quotes with its newline written as a backslash and an n, hence
    // the doubled backslash in the pattern.
    for (const auto& call : bus.calls())
        identifications += call.text.find("\"*idn?\\n\"") != std::string::npos;
    // Each of the 29 addresses without a source is asked twice, and address 30 answers the first
    // time: 59 identifications.
    EXPECT_EQ(identifications, 29 * 2 + 1);
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(Panel, NothingFoundLeavesTheDemoMode)
{
    bus.attach(5, nullptr);
    link.GpibAddress = 9;
    EXPECT_EQ(panel.qv_identify(), "");
    EXPECT_FALSE(state.SourceFound);
    // The link is cut off as well, so later commands are taken as done without being sent.
    EXPECT_TRUE(link.SourceAborted);
    EXPECT_EQ(link.GpibAddress, 9) << "back to where it was";
    EXPECT_EQ(controls().lblStatus, "Simulation");
    EXPECT_EQ(controls().optInterface, SourceControlPanel::OptionDemo);
    EXPECT_EQ(state.ScanProblem, "No source answered at GPIB addresses 1 to 31.");

    // Without an interface the result is the same as after a failed search, but the bus must stay
    // untouched.
    link.InterfaceType = SourceLink::NoInterface;
    bus.clearCalls();
    EXPECT_EQ(panel.qv_identify(), "");
    EXPECT_TRUE(bus.calls().empty()) << "no interface: nothing tried";
    EXPECT_EQ(controls().lblStatus, "Simulation");
}

// A source that answers in the chosen family's form with a model that is
// not in the model table is there but cannot be driven: the scan finds no
// source and keeps why, naming the address where it answered.
TEST_F(Panel, SourceWhoseModelIsNotInTheTableIsNotFoundAndTheScanSaysWhy)
{
    play({"model=SIM-X999"}, 0);
    // The search starts at 9 while the source sits at 5. The text must therefore name 5, and the
    // link must still go back to 9.
    link.GpibAddress = 9;
    EXPECT_EQ(panel.qv_identify(), "");
    EXPECT_FALSE(state.SourceFound);
    EXPECT_TRUE(link.SourceAborted);
    EXPECT_EQ(link.GpibAddress, 9);
    EXPECT_EQ(controls().lblStatus, "Simulation");
    EXPECT_EQ(state.ScanProblem, "The source at GPIB address 5 did not identify itself:\n\r"
                                 "E1001\n\rThe model \"SIM-X999\" is not in the model table.");
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(Panel, LanSourceIsFoundAtTheConfiguredAddress)
{
    sim::SimSourceServer server(source());
    // Port 0 lets the system choose a free port. The link learns the number through the saved
    // override, which has to be stored before the identification.
    ASSERT_TRUE(server.listen(0));
    SourceSettings::save(SourceSettings::LanPortOverride, QString::number(server.port()));
    link.setIpAddressBoxes([] { return QStringList {"127", "0", "0", "1"}; });
    link.InterfaceType = SourceLink::Lan;
    state.SourceChoice = 5;
    EXPECT_EQ(panel.qv_identify(), "NORVALE,SIM-G100,SN10042,2.01");
    EXPECT_EQ(controls().lblStatus, "TCPIP  127.0.0.1");
    EXPECT_EQ(state.ScanProblem, "");
    EXPECT_TRUE(prompt->records().empty());
}

// A LAN source that cannot be reached, or that does not say who it is,
// shows no box of the link's: the scan keeps one text with the address and
// the cause for whoever asked for it.
class LanScan : public Panel {
protected:
    LanScan()
    {
        link.setIpAddressBoxes([] { return QStringList {"127", "0", "0", "1"}; });
        link.InterfaceType = SourceLink::Lan;
        state.SourceChoice = 5;
    }
};

TEST_F(LanScan, NothingListeningIsOneTextWithTheAddressAndTheCause)
{
    // Borrows a free port and gives it up again, so that a connection to it is refused at once.
    // The number is read before closing, since a closed server has none.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    SourceSettings::save(SourceSettings::LanPortOverride, QString::number(port));
    EXPECT_EQ(panel.qv_identify(), "");
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_EQ(state.ScanProblem,
              QStringLiteral("No connection to the source at IP address 127.0.0.1, port %1: Connection refused.")
                  .arg(port));
    EXPECT_EQ(controls().lblStatus, "Simulation");
    // The boxes must be allowed again after a failed search too.
    EXPECT_FALSE(link.ScanQuiet);
}

TEST_F(LanScan, SilentSourceIsOneTextWithTheAddress)
{
    sim::SimSourceServer server(source());
    ASSERT_TRUE(server.listen(0));
    SourceSettings::save(SourceSettings::LanPortOverride, QString::number(server.port()));
    // The connection itself succeeds and only the reply is missing, so the text speaks of
    // identification, unlike that of a refused connection.
    source().personality().silent = true;
    EXPECT_EQ(panel.qv_identify(), "");
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_EQ(state.ScanProblem,
              QStringLiteral("The source at IP address 127.0.0.1, port %1 did not identify itself:\n\r"
                             "E1001\n\rThe source did not answer.")
                  .arg(server.port()));
}

// A source whose answer to the identification passes the bound of one
// reply (it sends without end) closes its link: the scan's text says so,
// with the bound, after the code of a failed identification.
TEST_F(LanScan, SourceWhoseAnswerPassesTheBoundIsOneTextWithTheBound)
{
    QTcpServer flooding;
    ASSERT_TRUE(flooding.listen(QHostAddress::LocalHost, 0));
    const quint16 port = flooding.serverPort();
    SourceSettings::save(SourceSettings::LanPortOverride, QString::number(port));
    // The server lives in this thread, so these handlers run only while the link pumps Qt's events
    // during its wait.
    QObject::connect(&flooding, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = flooding.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [peer] {
            peer->readAll();
            // 64 << 10 is 65536 bytes without a line end, sixteen times the bound of 4096, so the
            // reply can never be complete within it.
            peer->write(QByteArray(64 << 10, '9'));
        });
    });
    EXPECT_EQ(panel.qv_identify(), "");
    EXPECT_TRUE(prompt->records().empty());
    // The link closes itself at the bound and is marked as lost, because the rest of the flood
    // could be taken for a later reply.
    EXPECT_TRUE(link.LinkLost);
    EXPECT_EQ(state.ScanProblem,
              QStringLiteral("The source at IP address 127.0.0.1, port %1 did not identify itself:\n\rE1001\n\r"
                             "The link to the source at IP address 127.0.0.1, port %1 is closed: its reply passed "
                             "4096 bytes, more than any reply of a source.")
                  .arg(port));
}

TEST_F(Panel, OutputIsSwitchedAndCheckedAfterHalfASecond)
{
    panel.qv_identify();
    bus.clearCalls();
    const uint32_t start = clock.tickCount();
    EXPECT_EQ(panel.qv_power_on(SourceControlPanel::True), 0);
    EXPECT_TRUE(source().state().output);
    EXPECT_TRUE(panel.qv_power_on_check());
    // Switching on and the check after it each wait half a second, so at least 1002 ticks pass on
    // the virtual clock.
    EXPECT_GE(elapsed(start), 2u * 501u);
    panel.qv_power_on(0);
    EXPECT_FALSE(source().state().output);
    EXPECT_FALSE(panel.qv_power_on_check());
}

// A source that stops answering on a link still open (frozen) is named as
// a source whose link is gone: once, with where the link goes, under the
// link's title; the link counts as lost, so that the source is identified
// anew before it is used again.
TEST_F(Panel, SilentSourceAfterSwitchingOnIsAFailureBoxOnlyWhenSomeoneIsThere)
{
    panel.qv_identify();
    // Silenced only after the identification, so the link is open and the source known when the
    // answers stop.
    source().personality().silent = true;
    state.PowerIsOn = true;
    prompt->answer(PromptAnswer::Ok);
    const size_t from = mark();
    EXPECT_EQ(panel.qv_power_on(SourceControlPanel::True), 0);
    // The output is asked for twice before the source is given up, so one missed reply is not
    // enough. The call itself still returns 0.
    EXPECT_EQ(received(from), (QStringList {"outp 1", "outp?", "outp?"}));
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, LinkMessages::Title);
    EXPECT_EQ(prompt->records()[0].text,
              "Source control failure.  Please check.\r\nThe link to the source at GPIB address 5 stopped answering.");
    EXPECT_FALSE(state.PowerIsOn);
    EXPECT_TRUE(link.LinkLost);
    EXPECT_EQ(link.LinkLostMessage, prompt->records()[0].text) << "the whole message, for the note of a test";
    EXPECT_FALSE(panel.qv_power_on_check());
    EXPECT_EQ(prompt->records().size(), 1u) << "told once";

    // Clears what the first half recorded. Otherwise the checks below would pass on the old loss
    // and prove nothing about the unattended run.
    link.LinkLost = false;
    link.LinkLostMessage.clear();
    state.Interactive = false;
    EXPECT_FALSE(panel.qv_power_on_check());
    EXPECT_EQ(prompt->records().size(), 1u) << "a command-file run stays unattended";
    EXPECT_TRUE(link.LinkLost);
    EXPECT_EQ(link.LinkLostMessage, prompt->records()[0].text) << "the record reads as an attended run's";
}

// A source cut off (a failed command's question not yet answered Retry)
// is not asked for its output: its silence says nothing of its link, and
// nobody is told that it stopped answering.
TEST_F(Panel, SourceCutOffIsNotSaidToHaveStoppedAnswering)
{
    panel.qv_identify();
    state.PowerIsOn = true;
    link.SourceAborted = true;
    const size_t from = mark();
    EXPECT_FALSE(panel.qv_power_on_check());
    EXPECT_TRUE(received(from).isEmpty());
    // The power flag is still cleared, although nothing was asked and the link does not count as
    // lost.
    EXPECT_FALSE(state.PowerIsOn);
    EXPECT_FALSE(link.LinkLost);
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(Panel, OutputStateAnswers)
{
    testing::FixedAnswerDevice answer;
    bus.attach(5, &answer);
    // The reply is read as a number or a word, with either line ending. Text that is neither, such
    // as "maybe", counts as off.
    for (const auto& [text, on] : std::vector<std::pair<std::string, bool>> {
             {"1\n", true}, {"0\n", false}, {"1\r\n", true}, {"True\n", true}, {"False\n", false}, {"ON\n", true},
             {"maybe\n", false}}) {
        answer.answer = text;
        EXPECT_EQ(panel.qv_power_on_check(), on) << text;
    }
}

TEST_F(Panel, ImpedanceIsProgrammedOnlyWithBothPartsAboveZero)
{
    struct Case {
        float r;
        float x;
        int16_t off;
        int16_t model;
        QStringList sent;
    };
    // A part that is 0 or a set off argument gives the single command that switches the impedance
    // off. Model 41 needs its level control off first, so that command has to come before the
    // impedance is switched on.
    const std::vector<Case> cases = {
        {0.4f, 0.25f, 0, 1, {"outp:imp on", "outp:imp:real 0.4", "outp:imp:reac 0.25"}},
        {0.4f, 0.0f, 0, 1, {"outp:imp off"}},
        {0.4f, 0.25f, 1, 1, {"outp:imp off"}},
        {0.24f, 0.15f, 0, 41, {"volt:alc off", "outp:imp on", "outp:imp:real 0.24", "outp:imp:reac 0.15"}},
    };
    for (const Case& c : cases) {
        state.ModelIndex = c.model;
        const size_t from = mark();
        panel.qv_SetImpedance(c.r, c.x, c.off);
        EXPECT_EQ(received(from), c.sent);
    }
    // The simulated source queues an error for a command it does not know, so an empty queue shows
    // that it understood each one.
    EXPECT_TRUE(source().errors().empty());
}

TEST_F(Panel, NetworkSwitchAndVoltageReprogramming)
{
    // The voltage is taken from this text box, which is why 230 appears in the commands below.
    panel.controls.txtNom[0] = "230";
    state.ModelName = "SIM-G100";
    size_t from = mark();
    panel.qv_SetLUMET(1);
    panel.qv_SetLUMET(0);
    // The nominal voltage is sent again after the switch in both directions. A model without the
    // switch gets just the voltage.
    EXPECT_EQ(received(from), (QStringList {"outp:lumet eng", "inst:coup all;:volt:ac 230", "outp:lumet byp",
                                            "inst:coup all;:volt:ac 230"}));
    state.ModelName = "SIM-E200";
    from = mark();
    panel.qv_SetLUMET(1);
    EXPECT_EQ(received(from), QStringList {"inst:coup all;:volt:ac 230"}) << "a model without the switch";
    from = mark();
    panel.qv_SetALCOff();
    EXPECT_EQ(received(from), QStringList {"VOLT:ALC OFF"});
}

TEST_F(Panel, FrontPanelLockAndReleaseByInterfaceAndModel)
{
    // The same source on all three interfaces.
    sim::SimSerialPort line(source(), [this] { return clock.tickCount(); });
    link.setSerialPortFactory(
        [&line](int, std::string&) -> std::unique_ptr<SerialDevice> { return std::make_unique<testing::SerialHandle>(line); });
    sim::SimSourceServer server(source());
    ASSERT_TRUE(server.listen(0));
    SourceSettings::save(SourceSettings::LanPortOverride, QString::number(server.port()));
    link.setIpAddressBoxes([] { return QStringList {"127", "0", "0", "1"}; });
    // Opens both links in advance, so the table can change between them by setting InterfaceType
    // alone. The type has to be set before each opening, because it decides what is opened.
    for (int16_t interface : {SourceLink::Serial, SourceLink::Lan}) {
        link.InterfaceType = interface;
        ASSERT_EQ(link.OpenSourceInterface(1, 9600, 5), 0);
    }

    struct Case {
        int16_t interface;
        int16_t model;
        int16_t lock;
        QStringList sent;
    };
    // Model 40 has no text for locking and releases with the same command on each interface. On
    // GPIB a general model gets ABORT to lock and no text to unlock.
    const std::vector<Case> cases = {
        {SourceLink::Serial, 40, 1, {}},
        {SourceLink::Serial, 40, 0, {"*GTL"}},
        {SourceLink::Serial, 1, 1, {"syst:rem"}},
        {SourceLink::Lan, 1, 0, {"syst:loc"}},
        {SourceLink::Lan, 40, 0, {"*GTL"}},
        {SourceLink::Gpib, 31, 1, {"syst:rem"}}, // group B talks, whatever the bus
        {SourceLink::Gpib, 1, 1, {"ABORT"}},
        {SourceLink::Gpib, 40, 0, {"*GTL"}},
        {SourceLink::Gpib, 40, 1, {}},
        {SourceLink::Gpib, 1, 0, {}},
    };
    for (const Case& c : cases) {
        link.InterfaceType = c.interface;
        state.ModelIndex = c.model;
        const size_t from = mark();
        panel.qv_SetFrontPanel(2, c.lock);
        EXPECT_EQ(received(from), c.sent) << c.interface << " " << c.model << " " << c.lock;
    }
    // The table sees only texts, and the GPIB release sends none. Whether the source really goes
    // to remote and back is therefore read from the bus.
    link.InterfaceType = SourceLink::Gpib;
    state.ModelIndex = 1;
    panel.qv_SetFrontPanel(2, 1);
    EXPECT_TRUE(bus.isRemote(5));
    panel.qv_SetFrontPanel(2, 0);
    EXPECT_FALSE(bus.isRemote(5));
    EXPECT_TRUE(prompt->records().empty());

    link.InterfaceType = SourceLink::NoInterface;
    // Scripted before the call, because locking without an interface tells the user so in a box.
    prompt->answer(PromptAnswer::Ok);
    panel.qv_SetFrontPanel(0, 1);
    EXPECT_EQ(prompt->records().back().text, "No interface available to Lock or Unlock Front panel!");
    EXPECT_EQ(prompt->records().back().title, LinkMessages::Title);
}

TEST_F(Panel, ThreeInstrumentModelsLockEveryPhase)
{
    // Models of this kind use one instrument per phase at consecutive addresses. The fixture has
    // one at 5, this one is at 6, and 7 stays empty so that phase C fails.
    sim::SimGpibInstrument phaseB;
    bus.attach(6, &phaseB);
    state.ModelIndex = 28;
    // Cancel gives up on the one phase that fails.
    prompt->answer(PromptAnswer::Cancel);
    panel.qv_SetFrontPanel(2, 1);
    std::vector<std::string> aborts;
    for (const auto& call : bus.calls())
        if (call.text.find("ABORT") != std::string::npos)
            aborts.push_back(call.text);
    EXPECT_EQ(aborts, (std::vector<std::string> {"Send 5 \"ABORT\\n\"", "Send 6 \"ABORT\\n\"", "Send 7 \"ABORT\\n\""}));
    ASSERT_EQ(prompt->records().size(), 1u) << "nobody at address 7";
    // Only the beginning is compared; the rest of the text carries further status details.
    EXPECT_TRUE(prompt->records()[0].text.startsWith("Error Locking Front Panel for phase C.\r\nibsta = &H8100"));
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::RetryCancel);
}

TEST_F(Panel, ButtonsOfThePanel)
{
    panel.qv_identify();
    // The queue is empty after an identification, so the button shows a fixed text instead of a
    // blank label. After a bad command it shows the source's own error.
    panel.cmdErorr_Click();
    EXPECT_EQ(controls().lblStatus, "No Error");
    source().execute("bogus");
    panel.cmdErorr_Click();
    EXPECT_EQ(controls().lblStatus, "-113,\"Undefined header\"");

    // The three boxes hold voltage, frequency and current. Text that cannot be read as a number
    // must not stop the programming, and it goes out as 0 V.
    panel.controls.txtNom = {"abc", "50", "2"};
    source().execute("outp 1");
    const size_t from = mark();
    EXPECT_EQ(panel.qv_program(), 0);
    EXPECT_TRUE(received(from).contains("inst:coup all;:volt:ac  0")) << "text that is no number programs 0";
}

TEST_F(Panel, NominalOutputNotConfirmedIsToldWhenSomeoneIsThere)
{
    panel.qv_identify();
    panel.controls.txtNom = {"120", "50", "2"};
    // The output is still off here, so the voltage cannot be confirmed, but that is expected and
    // must not raise a box.
    panel.qv_program();
    EXPECT_TRUE(prompt->records().empty()) << "an output that is off measures nothing: no alarm";

    // With the output on, the source now measures 120 + 1.5 = 121.5 V. That is a real mismatch, so
    // it appears both in the status label and in a warning.
    source().personality().measureOffset = 1.5;
    source().execute("outp 1");
    prompt->answer(PromptAnswer::Ok);
    panel.qv_program();
    EXPECT_EQ(controls().lblStatus, "Nominal output not confirmed: The source measured 121.5 V for 120 V.");
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].icon, PromptIcon::Warning);

    // The mismatch is still there, but in an unattended run no second box may appear, since nobody
    // could answer it.
    state.Interactive = false;
    panel.qv_program();
    EXPECT_EQ(prompt->records().size(), 1u);
}

} // namespace
} // namespace harlo
