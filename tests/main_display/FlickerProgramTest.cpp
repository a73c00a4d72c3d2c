// The program on a flicker setup, run unattended from its command file with
// the simulated source on the GPIB bus and the source's programmable
// impedance: a Stop that aborts the test ends the run through the main
// window's close.

#include "ExitCodes.h"
#include "ProgramSession.h"
#include "SourceOnTheBus.h"

#include "SimDaqmx.h"
#include "frmFlicker.h"
#include "frmMsgBox.h"

#include <QElapsedTimer>
#include <QTimer>

namespace harlo::testing {
namespace {

TEST(FlickerProgram, AnUnattendedRunThatStopAbortsEndsAsFailedAndTheImpedanceOff)
{
    SourceOnTheBus onTheBus;
    sim::SimGpibInstrument& instrument = onTheBus.instrument;
    ProgramSession program({{"Test catagory", "2"}, {"Interface method", "2"}, {"Wait Time", "1"},
                            {"Default duration", "1"}},
                           "1,0\r\nVOLT 230\r\n0\r\n");
    // The calibration's impedance set-up: the source's programmable one.
    program.state.setup.cal.System_code = 3;
    program.answerTestNumber();
    program.prompt().answer(PromptAnswer::Ok); // "Program will be aborted."

    // The operator presses Stop a second and a half into the test, while
    // the acquisition lets events run.
    QElapsedTimer running;
    bool stopped = false;
    std::size_t sentBeforeStop = 0;
    QTimer operatorTimer;
    QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
        if (stopped || program.state.TestStatus != 5)
            return;
        if (!running.isValid())
            running.start();
        if (running.elapsed() < 1500)
            return;
        QPushButton* stop = program.shownTestButton(QStringLiteral("Stop"));
        ASSERT_NE(stop, nullptr);
        stopped = true;
        sentBeforeStop = instrument.source().messages().size();
        stop->click();
    });
    operatorTimer.start(50);
    program.window().Timer1_Timer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.exitCode.has_value(); }, 60000));

    EXPECT_TRUE(stopped);
    EXPECT_EQ(program.exitCode, ExitFailed);
    EXPECT_FALSE(program.window().isVisible()) << "the main window closed";
    const auto& records = program.prompt().records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().text.toStdString(), "Program will be aborted.");
    const std::vector<std::string> all = instrument.source().messages();
    const std::vector<std::string> sent(all.begin() + std::ptrdiff_t(sentBeforeStop), all.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "outp:imp off"), sent.end());
    EXPECT_EQ(program.state.TestStatus, 7);
}

// A 24 x dmax test shows its prompt window with its own caption beside the
// window; Stop before the sequence has finished aborts it. Closing the
// window then writes every output line of the NI-DAQmx card low.
TEST(FlickerProgram, A24TimesDmaxTestShowsItsPromptAndClosingReleasesTheCardsOutputs)
{
    ProgramSession program({{"Test catagory", "2"}, {"Test Params", "4"}, {"Wait Time", "1"},
                            {"Default duration", "1"}});
    program.answerTestNumber();
    frmFlicker* window = program.testWindows().flicker();
    ASSERT_NE(window, nullptr);

    QElapsedTimer running;
    QString caption; // as the prompt first shows, before the steps retitle it
    bool stopped = false;
    QTimer operatorTimer;
    QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
        if (stopped || program.state.TestStatus != 5)
            return;
        auto* prompt = program.window().findChild<frmMsgBox*>();
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(prompt->isVisible());
        if (!running.isValid()) {
            running.start();
            caption = prompt->windowTitle();
        }
        if (running.elapsed() < 1500)
            return;
        stopped = true;
        const QString pictures = QStringLiteral(HARLO_DISPLAY_TEST_PICTURES);
        EXPECT_TRUE(program.window().grab().save(pictures + QStringLiteral("/flicker_24_dmax_window.png")));
        EXPECT_TRUE(prompt->grab().save(pictures + QStringLiteral("/flicker_24_dmax_prompt.png")));
        window->cmdGraphics(StopButton)->click();
    });
    operatorTimer.start(50);
    window->cmdGraphics(StartButton)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.state.TestStatus == 7; }, 60000)) << program.state.TestStatus;
    operatorTimer.stop();
    EXPECT_EQ(caption.toStdString(), "HARLOL - 24 x dmax Test");
    EXPECT_EQ(program.window().findChild<frmMsgBox*>(), nullptr) << "Stop unloads the prompt window";

    auto daqmx = std::dynamic_pointer_cast<SimDaqmx>(program.acquisition().drivers().daqmx);
    ASSERT_NE(daqmx, nullptr);
    AD& ad = program.acquisition().objAD();
    ad.DaqmxDOData.fill(1);
    ad.WriteDaqmxDigitalLines();
    ASSERT_EQ(daqmx->digitalLine(7), 1);
    qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
    EXPECT_FALSE(program.state.FlickerWindowOpen);
    for (int line = 0; line < 8; ++line)
        EXPECT_EQ(daqmx->digitalLine(line), 0) << line;
}

// A flicker setup file whose limit-set flags ask for the inrush and the
// 24 x dmax tests but whose Test Params name neither: the Test Params alone
// choose the test, as the README says. It is the ordinary flicker test of
// all parameters, which ends on its own at its duration, with no operator
// procedure and no prompt window.
TEST(FlickerProgram, ASetupFileWithOnlyTheLimitSetFlagsRunsTheTestItsTestParamsName)
{
    ProgramSession program({{"Test catagory", "2"}, {"Test Params", "0"},
                            {"Japaneese limits include impedence", "1"}, {"Class A Air_Conditier_600W", "1"},
                            {"Wait Time", "1"}, {"Default duration", "0.02"}});
    program.answerTestNumber();
    frmFlicker* window = program.testWindows().flicker();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget()->windowTitle().toStdString(),
              "Perform a New Flicker Test -- All parameters");
    EXPECT_EQ(program.state.setup.JPNLT2535W, 0);
    EXPECT_EQ(program.state.setup.air_cond, 0);
    EXPECT_EQ(shownTopLevel<frmMsgBox>(), nullptr) << "no prompt window";

    window->cmdGraphics(StartButton)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.state.TestStatus == 6; }, 60000)) << program.state.TestStatus;
    EXPECT_EQ(shownTopLevel<frmMsgBox>(), nullptr) << "no prompt window";
}

} // namespace
} // namespace harlo::testing
