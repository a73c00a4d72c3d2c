// The harmonics test window in the program, on the simulated card of the
// demonstration: what its load shows, its selectors and legend, its buttons
// with a report window standing in, the copied chart, and a replay browsed
// with the recall slider. Screenshots of the window are left beside the
// test executable.

#include "ProgramSession.h"
#include "SourceOnTheBus.h"

#include "ChartPicture.h"
#include "ChartWidget.h"
#include "DataFile.h"
#include "ReadoutControl.h"
#include "RecallSliderBar.h"
#include "ReportWindowSeam.h"
#include "TestButtonBar.h"
#include "TestInfoBoxes.h"
#include "WindowReadouts.h"
#include "TestRun.h"
#include "frmGraphics.h"
#include "frmLegend.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

namespace harlo::testing {
namespace {

// The report window as the window hands it the test: what it was given and
// asked, in order.
class RecordingReportWindow final : public ReportWindowSeam {
public:
    std::vector<std::string> calls;
    QWidget* testWindow = nullptr;
    void setTest(int32_t number, QWidget* window) override
    {
        calls.push_back("test " + std::to_string(number));
        testWindow = window;
    }
    void showOnTop() override { calls.push_back("on top"); }
    void GeneratReport() override { calls.push_back("build"); }
};

class WindowSession : public ::testing::Test {
protected:
    explicit WindowSession(int loadType) : program(loadType) {}

public:
    ProgramSession program;
    frmGraphics& window() { return *program.testWindow(); }
    TestWindowModel& model() { return program.testWindows().run()->window(); }

    void pick(QComboBox* selector, int item)
    {
        selector->setCurrentIndex(item);
        emit selector->activated(item);
    }
    void runUntil(int status)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.state.TestStatus == status; }, 60000))
            << program.state.TestStatus;
    }
    void windowPicture(const QString& name)
    {
        const QString path = QStringLiteral(HARLO_DISPLAY_TEST_PICTURES "/%1.png").arg(name);
        EXPECT_TRUE(window().grab().save(path)) << path.toStdString();
    }
    std::string valueColour(const char* array, int index)
    {
        return window().readouts().control(array, index)->propertyText("label2_color");
    }

    // Start in the window, a picture once the first window shows and one
    // at the end. The test runs inside a tick of the window's timer, which
    // lets events run: the first picture is taken there.
    void runWithPictures(const QString& name)
    {
        program.answerTestNumber();
        bool refused = false;
        bool taken = false;
        QTimer midTest;
        QObject::connect(&midTest, &QTimer::timeout, [&] {
            if (taken || program.state.TestStatus != 5 || model().Display0[3].Caption[1].empty() ||
                model().ProgressBar.value == 0)
                return;
            taken = true;
            refused = !program.testFrame()->close();
            windowPicture(name + QStringLiteral("_mid_test"));
        });
        midTest.start(5);
        window().cmdGraphics(StartButton)->click();
        runUntil(6);
        EXPECT_TRUE(taken);
        EXPECT_TRUE(refused) << "a running test keeps its window";
        windowPicture(name + QStringLiteral("_end"));
    }

    // A test run to its end, its window closed, and the test replayed in it
    // as Test > Replay an existing test offers it.
    void replayTheTest()
    {
        program.answerTestNumber();
        program.runToTheEnd();
        program.testFrame()->close();
        program.chooseReplayOfLastTest();
        program.runToTheEnd();
    }
};

struct HarmonicsWindowTest : WindowSession {
    HarmonicsWindowTest() : WindowSession(0) {}
};

struct ThreePhaseWindowTest : WindowSession {
    ThreePhaseWindowTest() : WindowSession(2) {}
};

TEST_F(HarmonicsWindowTest, TheLoadShowsTheFirstChartsAndTheLoadTypesColours)
{
    frmGraphics& w = window();
    for (QComboBox* selector : {w.cmbTop(), w.cmbBot(), w.cmbPhase()})
        EXPECT_EQ(selector->currentIndex(), 0) << selector->objectName().toStdString();
    EXPECT_EQ(model().TopChartKind, 0);
    EXPECT_EQ(model().BottomChartKind, 0);
    EXPECT_FALSE(w.PegoT(0)->isHidden());
    EXPECT_FALSE(w.PegoB(0)->isHidden());
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_TRUE(w.PegoT(i)->isHidden()) << i;
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(w.PegoB(i)->isHidden()) << i;
    EXPECT_TRUE(w.cmbHarm()->isHidden());
    EXPECT_TRUE(w.cmbRMS()->isHidden());
    EXPECT_FALSE(w.cmdGraphics(StartButton)->isHidden());
    EXPECT_FALSE(w.cmdGraphics(PowerButton)->isEnabled()) << "the demonstration's setup has no source control";
    // A single-phase load: its frame's readings, the test number and start
    // time in green; the three-phase readings keep their yellow.
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(valueColour("Display1", i), "65280") << i;
    EXPECT_EQ(valueColour("Display0", 0), "65280");
    EXPECT_EQ(valueColour("Display0", 3), "65280");
    EXPECT_EQ(valueColour("Display3B", 0), "65535");
    EXPECT_FALSE(w.Image1()->pixmap().isNull()) << "the brand's picture";
}

TEST_F(HarmonicsWindowTest, ATestRunsInTheWindowAndItsReadingsShow)
{
    runWithPictures(QStringLiteral("harmonics_single_phase"));
    ReadoutControl* frequency = window().readouts().control("Display1", 0);
    EXPECT_EQ(frequency->caption(2), "50.00");
    EXPECT_FALSE(window().cmdGraphics(StartButton)->isHidden());
    EXPECT_TRUE(window().cmdGraphics(StopButton)->isHidden());
}

// A three-phase load: its frame's readings per phase in green, the phase
// selector and the three-phase charts offered.
TEST_F(ThreePhaseWindowTest, ATestRunsInTheWindowAndItsReadingsShowPerPhase)
{
    frmGraphics& w = window();
    EXPECT_FALSE(w.cmbPhase()->isHidden());
    EXPECT_EQ(w.cmbTop()->count(), 6);
    EXPECT_EQ(w.cmbBot()->count(), 4) << "the histories are a replay's";
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(valueColour("Display3B", i), "65280") << i;
    EXPECT_EQ(valueColour("Display3A", 1), "65280");
    EXPECT_EQ(valueColour("Display1", 0), "65535");
    runWithPictures(QStringLiteral("harmonics_three_phase"));
    ReadoutControl* voltages = w.readouts().control("Display3B", 0);
    for (int phase = 2; phase <= 4; ++phase)
        EXPECT_EQ(voltages->caption(phase), "230.00") << phase;
    // The charts of all three phases at once.
    for (int item : {4, 5}) {
        pick(w.cmbTop(), item);
        QTest::qWait(60);
        EXPECT_FALSE(w.PegoT(std::size_t(item - 1))->isHidden()) << item;
        windowPicture(QStringLiteral("top_chart_item_%1").arg(item));
    }
}

// The demonstration's card on a clean supply, 230 V without harmonics: on
// the voltage harmonics chart of each phase every order stays at the floor
// of the card's 16-bit codes, the second too, which the analysis reads less
// the card's leak in a three-phase test.
TEST_F(ThreePhaseWindowTest, TheVoltageHarmonicsOfACleanSupplyShowNone)
{
    program.answerTestNumber();
    program.runToTheEnd();
    frmGraphics& w = window();
    pick(w.cmbBot(), 1);
    for (int phase = 0; phase < 3; ++phase) {
        pick(w.cmbPhase(), phase);
        QTest::qWait(60);
        ASSERT_FALSE(w.PegoB(1)->isHidden());
        const TestWindowModel::Chart& chart = model().PegoB[1];
        ASSERT_GE(chart.points(), 40);
        for (int order = 2; order <= 40; ++order)
            EXPECT_LT(chart.YData(0, order - 1), 0.023f) << "phase " << phase << ", order " << order;
        windowPicture(QStringLiteral("voltage_harmonics_three_phase_%1").arg(QChar('A' + phase)));
    }
}

// The replay of a three-phase test offers one harmonic of all three phases.
TEST_F(ThreePhaseWindowTest, AReplayDrawsOneHarmonicOfAllThreePhases)
{
    replayTheTest();
    frmGraphics& w = window();
    ASSERT_EQ(w.cmbBot()->count(), 7);
    pick(w.cmbBot(), 6);
    QTest::qWait(60);
    EXPECT_FALSE(w.PegoB(2)->isHidden());
    EXPECT_FALSE(w.cmbHarm()->isHidden());
    EXPECT_GT(model().PegoB[2].points(), 0);
    // The 3rd harmonic, which the load draws.
    pick(w.cmbHarm(), 1);
    QTest::qWait(60);
    EXPECT_EQ(model().SelHarmParam, 1);
    windowPicture(QStringLiteral("bottom_chart_item_6"));
}

TEST_F(HarmonicsWindowTest, StopInTheWindowAbortsTheTest)
{
    program.answerTestNumber();
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (program.state.TestStatus == 5 && model().ProgressBar.value > 0)
            window().cmdGraphics(StopButton)->click();
    });
    stopper.start(5);
    window().cmdGraphics(StartButton)->click();
    runUntil(7);
    EXPECT_FALSE(window().cmdGraphics(StartButton)->isHidden());
    EXPECT_TRUE(window().cmdGraphics(StopButton)->isHidden());
}

TEST_F(HarmonicsWindowTest, EachChartKindShowsAndASelectionRedrawsOnceAfterTheTest)
{
    program.answerTestNumber();
    program.runToTheEnd();
    frmGraphics& w = window();
    for (int item = 0; item < w.cmbTop()->count(); ++item) {
        pick(w.cmbTop(), item);
        EXPECT_EQ(w.reshowTimer().Enabled(), item != 0) << "item 0 is the one remembered";
        QTest::qWait(60);
        EXPECT_FALSE(w.reshowTimer().Enabled()) << item;
        windowPicture(QStringLiteral("top_chart_item_%1").arg(item));
    }
    for (int item = w.cmbBot()->count() - 1; item >= 0; --item) {
        pick(w.cmbBot(), item);
        EXPECT_TRUE(w.reshowTimer().Enabled()) << item;
        QTest::qWait(60);
        windowPicture(QStringLiteral("bottom_chart_item_%1").arg(item));
    }
    EXPECT_TRUE(w.cmbHarm()->isHidden());
    pick(w.cmbBot(), 4);
    EXPECT_FALSE(w.cmbHarm()->isHidden());
    EXPECT_EQ(w.cmbHarm()->currentText(), QStringLiteral("2nd"));
    program.expectNoConverterMessage();
}

TEST_F(HarmonicsWindowTest, TheLastFailedWindowClosesTheLegendAndDisablesItsButton)
{
    program.answerTestNumber();
    frmGraphics& w = window();
    w.cmdTopLegend()->click();
    ASSERT_NE(w.legend().window(), nullptr);
    EXPECT_TRUE(w.legend().window()->isVisible());
    EXPECT_EQ(w.legend().window()->chart_kind, 10);
    pick(w.cmbTop(), 3);
    EXPECT_FALSE(w.cmdTopLegend()->isEnabled());
    EXPECT_FALSE(w.legend().window()->isVisible());
    EXPECT_FALSE(program.state.LegendShown);
    pick(w.cmbTop(), 0);
    EXPECT_TRUE(w.cmdTopLegend()->isEnabled());
    EXPECT_FALSE(program.state.LegendShown) << "the legend is not opened again";
    w.cmdBotLegend()->click();
    EXPECT_EQ(w.legend().window()->chart_kind, 0);
}

TEST_F(HarmonicsWindowTest, ReportHandsTheTestToTheReportWindow)
{
    program.answerTestNumber();
    program.runToTheEnd();
    // Without a report window the button changes nothing.
    program.testWindows().setReportWindow(nullptr);
    const std::size_t prompts = program.prompt().records().size();
    window().cmdGraphics(ReportButton)->click();
    EXPECT_EQ(program.prompt().records().size(), prompts);
    EXPECT_TRUE(window().cmdGraphics(ReportButton)->isEnabled());
    EXPECT_TRUE(window().cmdGraphics(StartButton)->isEnabled());
    EXPECT_EQ(window().cmbTop()->currentIndex(), 0);

    RecordingReportWindow report;
    program.testWindows().setReportWindow(&report);
    window().cmdGraphics(ReportButton)->click();
    EXPECT_EQ(report.calls, (std::vector<std::string>{"test 1", "on top", "build"}));
    EXPECT_EQ(report.testWindow, &window());
    EXPECT_EQ(window().cmbTop()->currentIndex(), 1);
    EXPECT_EQ(window().cmbBot()->currentIndex(), 2);
    EXPECT_FALSE(window().cmdGraphics(ReportButton)->isEnabled());
    EXPECT_FALSE(window().cmdGraphics(StartButton)->isEnabled());
    EXPECT_FALSE(program.window().menus().enabled("mnuFileClose"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    program.testWindows().setReportWindow(nullptr);
}

TEST_F(HarmonicsWindowTest, CopyBottomGraphCopiesTheVisibleBottomChart)
{
    program.answerTestNumber();
    program.runToTheEnd();
    pick(window().cmbBot(), 1);
    QGuiApplication::clipboard()->clear();
    program.window().menuAction("mnuCopyBottom")->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(1000, 500));
    const QImage voltageHarmonics = chart::ChartPicture::render(model().PegoB[1], QSize(1000, 500));
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), voltageHarmonics.convertToFormat(QImage::Format_RGB32));
}

// A replay of the test in the window, browsed with the slider and its move
// buttons; the histories drawn for the last window.
TEST_F(HarmonicsWindowTest, AReplaysHistoriesAndTheSliderAtTheNewestKeptWindow)
{
    replayTheTest();
    frmGraphics& w = window();
    const RecallRings& kept = program.testWindows().run()->runState().recall;
    // The counter as the replay's end leaves it, before anything else runs.
    EXPECT_EQ(w.lblProgress(1)->text().toStdString(), std::to_string(kept.newestKeptWindow(true)));
    EXPECT_EQ(w.lblProgress(2)->text().toStdString(), std::to_string(kept.newestKeptWindow(true)));
    pick(w.cmbBot(), 4);
    QTest::qWait(60);
    EXPECT_FALSE(w.PegoB(2)->isHidden());
    EXPECT_GT(model().PegoB[2].points(), 0);
    const RecallRings& rings = program.testWindows().run()->runState().recall;
    ASSERT_GT(rings.RecallCount, 1) << "the replay kept windows to browse";
    QSlider* slider = w.sliderBar().Slider();
    EXPECT_FALSE(slider->isHidden());
    EXPECT_EQ(slider->value(), slider->maximum());
    EXPECT_EQ(w.lblProgress(1)->text().toStdString(), std::to_string(rings.newestKeptWindow(true)));
    windowPicture(QStringLiteral("replay_histories_newest_window"));
    pick(w.cmbBot(), 5);
    QTest::qWait(60);
    EXPECT_FALSE(w.cmbRMS()->isHidden());
    windowPicture(QStringLiteral("bottom_chart_item_5"));
    pick(w.cmbBot(), 4);
    for (std::size_t box = 0; box < 6; ++box)
        EXPECT_FALSE(w.infoBoxes().txttestSetup(box)->isEnabled()) << "a replay edits no test information";

    w.sliderBar().cmdMove(2)->click();
    EXPECT_EQ(slider->value(), slider->maximum() - 1);
    const int k = RecallSlider::entryIndex(rings.ReplayWindow, model().Slider, slider->value(),
                                           program.state.RecallSize);
    EXPECT_EQ(program.testWindows().run()->records().output.window_no, rings.RecallStore[std::size_t(k)].output.window_no);
    EXPECT_EQ(w.lblProgress(1)->text().toStdString(), std::to_string(rings.RecallStore[std::size_t(k)].output.window_no));
}

// The widgets the chart area draws last, from the bottom of the pile up.
std::vector<std::string> stackedLast(const QWidget& area, std::size_t count)
{
    std::vector<std::string> names;
    for (const QObject* child : area.children())
        if (child->isWidgetType())
            names.push_back(child->objectName().toStdString());
    names.erase(names.begin(), names.end() - std::ptrdiff_t(std::min(count, names.size())));
    return names;
}

TEST_F(HarmonicsWindowTest, ASelectionRaisesTheSelectorsAndLinesOverTheCharts)
{
    frmGraphics& w = window();
    const QWidget& area = *w.cmbTop()->parentWidget();
    pick(w.cmbTop(), 1);
    std::vector<std::string> expected{"cmbTop", "cmbPhase", "cmbBot", "cmbRMS", "cmdBotLegend", "cmbHarm", "Display0_5"};
    const int16_t cycles = program.state.setup.window_cycles;
    if (cycles == 10 || cycles == 12)
        expected.insert(expected.end(), {"Display0_7", "Display0_8"});
    expected.push_back("cmdTopLegend");
    EXPECT_EQ(stackedLast(area, expected.size()), expected);
    EXPECT_TRUE(model().broughtToFront.empty()) << "raised once";

    pick(w.cmbBot(), 5);
    EXPECT_EQ(stackedLast(area, 4), (std::vector<std::string>{"cmbRMS", "cmbBot", "Display0_4", "cmdBotLegend"}));
    pick(w.cmbPhase(), 2);
    EXPECT_EQ(stackedLast(area, 1), std::vector<std::string>{"cmbPhase"});
}

// The numbers of the test's windows that its data file holds, from 1: the
// records before window 1 are those that settled the analysis.
std::vector<int32_t> storedWindows()
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(Paths::programFolder() / Paths::DataFilesFolder))
        if (entry.path().extension() == Paths::DataFileExtension)
            files.push_back(entry.path());
    EXPECT_EQ(files.size(), 1u) << "one test, one data file";
    DataFileReader reader;
    EXPECT_EQ(reader.open(files.at(0)), FileStatus::Ok);
    auto record = std::make_unique<HarmonicsRecord>();
    std::vector<int32_t> windows;
    while (reader.read(*record) == ReadResult::Record)
        if (record->output.window_no > 0)
            windows.push_back(record->output.window_no);
    return windows;
}

// Options > History length after a replay of a test shorter than the
// choice: both history charts show all its windows, one point each, all in
// view, now and after the next redraw, and no point before its first
// window; the choice holds for the replay run again.
TEST_F(HarmonicsWindowTest, HistoryLengthSetsThePointsOfBothHistoryCharts)
{
    replayTheTest();
    frmGraphics& w = window();
    program.window().menuAction("mnuHistLen_n_1")->trigger();
    for (std::size_t chart : {2u, 3u}) {
        EXPECT_EQ(model().PegoB[chart].PointsToShow, 100) << chart;
        EXPECT_FALSE(model().PegoB[chart].Scrolling) << chart;
    }
    const std::vector<int32_t> stored = storedWindows();
    const int windows = int(stored.size());
    ASSERT_GT(windows, 0);
    ASSERT_LT(windows, 100);
    pick(w.cmbBot(), 4);
    QTest::qWait(60);
    const auto& history = model().PegoB[2];
    ASSERT_EQ(history.points(), windows);
    EXPECT_EQ(history.PointsToShow, 100);
    EXPECT_EQ(history.pointLabel(windows - 1), (std::to_string(stored.back()) + "        ").substr(0, 8))
        << "the newest window last";
    for (int k = 0; k < windows; ++k)
        EXPECT_NE(history.pointLabel(k), "") << "point " << k;
    windowPicture(QStringLiteral("history_length_100"));
    pick(w.cmbBot(), 5);
    QTest::qWait(60);
    EXPECT_EQ(model().PegoB[3].points(), windows);

    w.cmdGraphics(StartButton)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.state.TestStatus != 6; }, 10000));
    runUntil(6);
    EXPECT_EQ(model().PegoB[2].points(), 100) << "the next run keeps the choice";
    EXPECT_EQ(model().PegoB[3].points(), 100);
}

// A harmonics test on the simulated bench whose source output was never
// switched on: the card sees no supply, the test ends aborted with the
// weak-signal message, and the window's result shows no pass.
TEST(HarmonicsWithoutSupply, TheTestEndsAbortedAndTheWindowShowsNoPass)
{
    SourceOnTheBus onTheBus;
    sim::SimGpibInstrument& instrument = onTheBus.instrument;
    ProgramSession program({{"Interface method", "2"}, {"Wait Time", "1"}, {"Default duration", "0.05"}});
    ASSERT_EQ(instrument.source().joinBench(Paths::inProgram(Paths::SimBenchFile)), std::nullopt);
    program.answerTestNumber();
    program.window().menus().setChecked("mnuP2", false);
    program.prompt().answer(PromptAnswer::Ok); // the weak signal's message
    frmGraphics& window = *program.testWindow();
    window.cmdGraphics(StartButton)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return program.state.TestStatus == 7; }, 60000))
        << program.state.TestStatus;

    const auto& records = program.prompt().records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().text.toStdString(),
              "Signal too weak or frequency too low! Please check the system and the cables.");
    EXPECT_NE(window.readouts().control("Display0", 1)->propertyText("Caption2"), "Pass");
    EXPECT_TRUE(window.grab().save(QStringLiteral(HARLO_DISPLAY_TEST_PICTURES "/harmonics_without_supply.png")));
}

} // namespace
} // namespace harlo::testing
