// The flicker window on a flicker test of the simulated card, in virtual
// time: its selectors and their charts, the buttons' re-arming of the
// flicker rings, Report, and the window mid-test and at the end of a
// ten-minute test of a supply that flickers a lamp at a Pst of 1. Pictures
// of the window are left beside the test executable.

#include "LiveRunFixture.h"

#include "ChartWidget.h"
#include "DocumentPages.h"
#include "DocxReadBack.h"
#include "FakeProcessLauncher.h"
#include "FlickerTables.h"
#include "MenuModel.h"
#include "Paths.h"
#include "ReportWindowSeam.h"
#include "TestButtonBar.h"
#include "WholeFile.h"
#include "WordReportSteps.h"
#include "clsAllPlots.h"
#include "frmFlicker.h"
#include "frmReport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace harlo::testing {
namespace {

class RecordingReportWindow final : public ReportWindowSeam {
public:
    void setTest(int32_t number, QWidget* window) override
    {
        testNumber = number;
        testWindow = window;
    }
    void showOnTop() override { calls.push_back("shown"); }
    void GeneratReport() override { calls.push_back("built"); }
    int32_t testNumber = 0;
    QWidget* testWindow = nullptr;
    std::vector<std::string> calls;
};

// The program's report window on the test in hand, with the program's own
// steps, for a window without the main window around it.
class BuildingReportWindow final : public ReportWindowSeam {
public:
    BuildingReportWindow(AppState& app, TestRun& run) : app_(app), steps_(app, run.runState(), app.TestDb) {}
    void setTest(int32_t number, QWidget* window) override
    {
        testNumber_ = number;
        testWindow_ = dynamic_cast<ReportTestWindow*>(window);
    }
    void showOnTop() override
    {
        ASSERT_NE(testWindow_, nullptr);
        window = std::make_unique<frmReport>(app_, menus, steps_, launcher, testNumber_, *testWindow_);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void GeneratReport() override { window->GeneratReport(); }

    MenuModel menus = MenuModel::standard();
    FakeProcessLauncher launcher;
    std::unique_ptr<frmReport> window;

private:
    AppState& app_;
    WordReportSteps steps_;
    int32_t testNumber_ = 0;
    ReportTestWindow* testWindow_ = nullptr;
};

void savePicture(QWidget& window, const QString& name)
{
    const QString path = QStringLiteral(HARLO_DISPLAY_TEST_PICTURES "/%1.png").arg(name);
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
}

// The window draws what the program's host draws after each window.
class FlickerWindowTest : public ModulatedSupplyTest {
protected:
    void SetUp() override
    {
        ModulatedSupplyTest::SetUp();
        host.onPlotIni = [this] { plots.Plot_ini(run->window()); };
        host.onFlickerPlots = [this] {
            FlickerTables::display_flicker_data(run->window(), run->records().output_f, app.ini.load_type, {});
            plots.plot_flicker_data(run->window(), run->records());
            if (window)
                window->refresh();
        };
    }
    void TearDown() override
    {
        window.reset();
        ModulatedSupplyTest::TearDown();
    }
    void open(int16_t loadType = 0, float minutes = 10.0f)
    {
        acceptSetup(2, minutes, 0, [&](setup_struct& s) { s.load_type = loadType; });
        window = std::make_unique<frmFlicker>(*run, app, setupState, &reports);
        window->resize(1280, 900);
        window->load();
        window->show();
    }
    clsAllPlots plots{app, host};
    RecordingReportWindow reports;
    std::unique_ptr<frmFlicker> window;
};

TEST_F(FlickerWindowTest, TheLoadShowsTheFirstItemsAndTheirCharts)
{
    open();
    EXPECT_EQ(window->cmbBot()->count(), 9);
    EXPECT_EQ(window->cmbTop()->currentIndex(), 0);
    EXPECT_EQ(window->cmbBot()->currentIndex(), 0);
    EXPECT_FALSE(window->PegoT(0)->isHidden());
    EXPECT_FALSE(window->PegoB(1)->isHidden()) << "the RMS voltage of the window";
    for (std::size_t i : {0u, 2u, 3u})
        EXPECT_TRUE(window->PegoB(i)->isHidden()) << i;
    EXPECT_FALSE(window->cmdTopLegend()->isEnabled());
    EXPECT_FALSE(window->Image1()->isHidden()) << "the brand's picture beside the one-phase table";
    EXPECT_FALSE(window->Image1()->pixmap().isNull());
}

// A pick in a selector shows its chart; the three-phase voltages enable the
// top legend.
TEST_F(FlickerWindowTest, APickShowsItsChart)
{
    open(2);
    window->cmbBot()->activated(5);
    EXPECT_EQ(run->window().BottomChartKind, 5);
    EXPECT_FALSE(window->PegoB(3)->isHidden());
    EXPECT_TRUE(window->PegoB(1)->isHidden());
    ASSERT_EQ(window->cmbTop()->count(), 3);
    window->cmbTop()->activated(2);
    EXPECT_FALSE(window->PegoT(4)->isHidden());
    EXPECT_TRUE(window->cmdTopLegend()->isEnabled());
}

// Every button has the acquisition cut its flicker blocks from empty rings.
TEST_F(FlickerWindowTest, EveryButtonReArmsTheFlickerRings)
{
    open();
    FlickerRing& ring = acquisition->objAD().flickerRing;
    for (std::size_t button : {PauseButton, ContinueButton, ReportButton}) {
        ring.FlickerRingReset = 0;
        window->buttons().click(button);
        EXPECT_EQ(ring.FlickerRingReset, -1) << button;
    }
}

// Report hands the test to the report window and then shows the RMS
// voltage of the window again.
TEST_F(FlickerWindowTest, ReportEndsOnTheFirstBottomItem)
{
    open();
    app.CurrentTestNum = 42;
    window->cmbBot()->activated(7);
    window->buttons().click(ReportButton);
    EXPECT_EQ(reports.testNumber, 42);
    EXPECT_EQ(reports.testWindow, window.get());
    EXPECT_EQ(reports.calls, (std::vector<std::string>{"shown", "built"}));
    EXPECT_EQ(window->cmbBot()->currentIndex(), 0);
    EXPECT_EQ(run->window().BottomChartKind, 0);
    EXPECT_FALSE(window->PegoB(1)->isHidden());
    EXPECT_FALSE(window->cmdGraphics(StartButton)->isEnabled());
}

// Ten minutes of a supply that flickers a lamp at a Pst of 1: the window
// mid-test, and at the end with the Pst in its table and each bottom chart.
TEST_F(FlickerWindowTest, AFlickerTestEndsShowingItsPst)
{
    open();
    app.HistXLabel = 0;
    const BlockQueue& queue = acquisition->objAD().queue;
    bool pictured = false;
    events.onPump = [&](int) {
        if (!pictured && queue.BlockCounter >= 120) {
            pictured = true;
            savePicture(*window, QStringLiteral("flicker_mid_test"));
        }
    };
    window->buttons().click(StartButton);
    ticksToTheEnd();
    events.onPump = nullptr;
    window->refresh();
    EXPECT_TRUE(pictured);
    ASSERT_EQ(app.TestStatus, 6);
    EXPECT_NEAR(std::stod(run->window().Display1[5].Caption[1]), 1.0, 0.05);
    EXPECT_EQ(app.HistXLabel, 0) << "the flicker charts' times leave the harmonics histories alone";
    savePicture(*window, QStringLiteral("flicker_end"));
    for (int item = 0; item < 9; ++item) {
        window->cmbBot()->activated(item);
        host.onFlickerPlots();
        savePicture(*window, QStringLiteral("flicker_bottom_%1").arg(item));
    }
    for (int item = 0; item < 2; ++item) {
        window->cmbTop()->activated(item);
        host.onFlickerPlots();
        savePicture(*window, QStringLiteral("flicker_top_%1").arg(item));
    }
}

// Report at the end of the ten-minute test: the input file, the Pst and
// Plt pictures and the document, whose flicker page holds the test's Pst
// and its Pst chart; closing the report window gives Report and Start back.
TEST_F(FlickerWindowTest, ReportOnATenMinuteTestMakesItsDocument)
{
    open();
    window->buttons().click(StartButton);
    ticksToTheEnd();
    ASSERT_EQ(app.TestStatus, 6);
    BuildingReportWindow report(app, *run);
    window->setReportWindow(&report);

    window->buttons().click(ReportButton);

    ASSERT_NE(report.window, nullptr);
    EXPECT_EQ(app.LastReportTestNum, app.CurrentTestNum);
    EXPECT_FALSE(window->cmdGraphics(ReportButton)->isEnabled());
    EXPECT_EQ(window->cmbBot()->currentIndex(), 0) << "the window's own chart again";
    const fs::path folder = Paths::inProgram(Paths::ReportFolder);
    const auto file = [&](std::string_view ending) {
        return folder / Paths::reportFileName(app.CurrentTestNum, ending);
    };
    EXPECT_TRUE(fs::exists(file(".rpt_runtime")));
    EXPECT_TRUE(fs::exists(file(".wmf_plt")));
    const std::optional<docx::DocxReadBack> document = docx::DocxReadBack::fromFile(file(".docx"));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->faults(), std::vector<std::string>{});
    const std::optional<std::string> pst = document->textAfter("bk24");
    ASSERT_TRUE(pst.has_value());
    ASSERT_NE(pst->find("Highest Pst"), std::string::npos) << *pst;
    EXPECT_NEAR(std::stod(pst->substr(pst->find(':') + 1)), 1.0, 0.05) << *pst;
    const std::vector<docx::DocxReadBack::Picture> pictures = document->pictures();
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures.front().bytes, readWholeFile(file(".wmf_pst")).value());
    keepPages(file(".docx"), "report_flicker");

    report.window->close();
    EXPECT_TRUE(window->cmdGraphics(ReportButton)->isEnabled());
    EXPECT_TRUE(window->cmdGraphics(StartButton)->isEnabled());
    window->setReportWindow(nullptr);
}

// A three-phase flicker test: the three-phase table, mid-test and at the
// end, and the three voltages' top chart.
TEST_F(FlickerWindowTest, AThreePhaseTestShowsItsTable)
{
    open(2, 1.0f);
    EXPECT_TRUE(window->frame(0)->isHidden());
    EXPECT_FALSE(window->frame(2)->isHidden()) << "the three-phase flicker table";
    const BlockQueue& queue = acquisition->objAD().queue;
    bool pictured = false;
    events.onPump = [&](int) {
        if (!pictured && queue.BlockCounter >= 20) {
            pictured = true;
            savePicture(*window, QStringLiteral("flicker_three_phase_mid_test"));
        }
    };
    window->buttons().click(StartButton);
    ticksToTheEnd();
    events.onPump = nullptr;
    EXPECT_TRUE(pictured);
    ASSERT_EQ(app.TestStatus, 6);
    for (int phase = 0; phase < 3; ++phase) {
        EXPECT_NEAR(std::stod(run->window().Display3B[0].Caption[1 + phase]), 230.0, 1.0) << phase;
        // A minute has no Pst period: no Pst, Plt or highest of either.
        for (std::size_t row : {4u, 5u, 9u, 10u})
            EXPECT_EQ(run->window().Display3B[row].Caption[std::size_t(1 + phase)], "N/A") << phase << " " << row;
    }
    window->cmbTop()->activated(2);
    host.onFlickerPlots();
    savePicture(*window, QStringLiteral("flicker_three_phase_end"));
}

} // namespace
} // namespace harlo::testing
