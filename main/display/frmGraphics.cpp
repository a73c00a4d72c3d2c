#include "TestRun.h"

#include "frmGraphics.h"

#include "AppState.h"
#include "HarmonicsReadoutRules.h"
#include "Paths.h"
#include "ReadoutControl.h"
#include "ReportWindowSeam.h"
#include "ScreenUnits.h"
#include "SetupState.h"
#include "TestChartArea.h"
#include "TestInfoBoxes.h"
#include "WindowLook.h"
#include "WindowReadouts.h"
#include "frmHARLOMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace harlo {
namespace {

using readout::Green;
// The left column: the readings frames, the test's readouts, the brand's
// picture and the test information, in twips.
const TestWindowColumn::Design Column{.readouts = TestWindowDesign::frmGraphics,
                                      .frame = {60, 0, 3210, 4740},
                                      .image = {150, 6300, 3165, 1000},
                                      .info = {150, 7400, 3165, 2200},
                                      .height = 9700};
// Message lines 4 to 8 lie between and under the charts.
constexpr std::array<int, 3> LinesBetweenCharts{5, 7, 8};
constexpr std::array<int, 2> LinesUnderCharts{6, 4};

} // namespace

frmGraphics::frmGraphics(TestRun& run, AppState& app, SetupState& setupState, ReportWindowSeam* report,
                         QWidget* parent)
    : QWidget(parent), run_(run), app_(app), setupState_(setupState), report_(report),
      model_(run.harmonicsWindow()), reshow_([this] { redrawCharts(); }, this), legend_(app, this)
{
    setObjectName(QStringLiteral("frmGraphics"));
    setWindowTitle(QString::fromLatin1(Caption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    topRow_ = new TestTopRow(run_, [this](std::size_t button) { click(button); }, [this] { refresh(); }, this);
    layout->addWidget(topRow_);
    auto* body = new QHBoxLayout;
    column_ = new TestWindowColumn(Column, model_, app_.setup, [this] { setupState_.SetupStored = false; }, this);
    body->addWidget(column_, 0, Qt::AlignTop);
    body->addWidget(makeChartArea(), 1);
    layout->addLayout(body, 1);
    refresh();
}

frmGraphics::~frmGraphics() = default;

QPushButton* frmGraphics::cmdGraphics(std::size_t index) const { return topRow_->buttons().button(index); }

QWidget* frmGraphics::makeChartArea()
{
    const std::array<const char*, 5> names{"cmbTop", "cmbBot", "cmbPhase", "cmbHarm", "cmbRMS"};
    const std::array<HarmonicsSelector, 5> selectors{HarmonicsSelector::Top, HarmonicsSelector::Bottom,
                                                     HarmonicsSelector::Phase, HarmonicsSelector::Harmonic,
                                                     HarmonicsSelector::Parameter};
    charts_ = new TestChartArea(names, this);
    for (std::size_t i = 0; i < selectors.size(); ++i)
        connect(charts_->selector(i), &QComboBox::activated, this,
                [this, s = selectors[i]](int index) { select(s, index); });
    connect(cmdTopLegend(), &QPushButton::clicked, this, [this] { selection().cmdTopLegend_Click(); });
    connect(cmdBotLegend(), &QPushButton::clicked, this, [this] { selection().cmdBotLegend_Click(); });

    const auto messageRow = [this](std::span<const int> lines) {
        for (ReadoutControl* control : charts_->addMessageRow(readouts(), lines)) {
            control->setFixedHeight(twipsToPixels(MessageLineTwips));
            control->installEventFilter(this);
        }
    };
    charts_->addSelectorRow({cmbTop(), cmbPhase(), cmdTopLegend()});
    charts_->addTopCharts(model_);
    messageRow(LinesBetweenCharts);
    charts_->addSelectorRow({cmbBot(), cmbHarm(), cmbRMS(), cmdBotLegend()});
    charts_->addBottomCharts(model_);
    for (int line : LinesUnderCharts)
        messageRow(std::array{line});
    return charts_;
}

// A message line is as wide as the charts; its value covers its name.
bool frmGraphics::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        if (auto* line = qobject_cast<ReadoutControl*>(watched))
            line->setPropertyText("label2_WH", std::to_string(static_cast<QResizeEvent*>(event)->size().width() *
                                                              TwipsPerPixel));
    return QWidget::eventFilter(watched, event);
}

void frmGraphics::load()
{
    infoBoxes().load();
    colourReadouts();
    showBrand();
    refresh();
}

void frmGraphics::unload()
{
    reshow_.cancel();
    legend_.unload();
}

// Values shown in green: the test number and start time, the frequency, and
// the readings of the load type's frame.
void frmGraphics::colourReadouts()
{
    const auto green = [](TestWindowModel::Reading& reading) { reading.Color.fill(Green); };
    model_.Display3A[0].Color[0] = Green;
    if (app_.setup.load_type == 0) {
        for (std::size_t i = 0; i <= 8; ++i)
            model_.Display1[i].Color[0] = Green;
    } else {
        if (ReadoutControl* phases = readouts().control("display2", 0))
            for (int phase = 0; phase < 3; ++phase)
                phases->setValueColor(phase, Green);
        for (std::size_t i = 0; i <= 8; ++i)
            green(model_.Display3B[i]);
        model_.Display3A[1].Color[0] = Green;
    }
    model_.Display0[0].Color[0] = Green;
    model_.Display0[3].Color[0] = Green;
}

// The brand's picture and icon; a picture that is missing is left out.
void frmGraphics::showBrand() { harlo::showBrand(*this, *Image1(), app_.defaults.HelpFileName); }

// The window's own selections redraw it and keep its legend.
HarmonicsSelection frmGraphics::selection() { return HarmonicsSelection(model_, app_, *this); }

void frmGraphics::select(HarmonicsSelector selector, int index)
{
    selection().select(selector, index);
    refresh();
}

void frmGraphics::selectPhase(int phase)
{
    selection().select(HarmonicsSelector::Phase, phase);
    redrawCharts();
}

void frmGraphics::selectBottomChart(int index)
{
    selection().select(HarmonicsSelector::Bottom, index);
    redrawCharts();
}

chart::ChartModel& frmGraphics::topChart() { return model_.shownTopChart(); }
chart::ChartModel& frmGraphics::bottomChart() { return model_.shownBottomChart(); }

void frmGraphics::enableReportAndStart()
{
    model_.cmdGraphics[ReportButton].Enabled = true;
    model_.cmdGraphics[StartButton].Enabled = true;
    refresh();
}

void frmGraphics::refreshSelectors()
{
    const std::array<const TestWindowModel::Selector*, 5> selectors{&model_.cmbTop, &model_.cmbBot, &model_.cmbPhase,
                                                                    &model_.cmbHarm, &model_.cmbRMS};
    charts_->showSelectors(selectors);
    cmdTopLegend()->setVisible(model_.cmdTopLegendVisible);
    cmdTopLegend()->setEnabled(model_.cmdTopLegendEnabled);
    cmdBotLegend()->setEnabled(model_.cmdBotLegendEnabled);
}

void frmGraphics::refresh()
{
    topRow_->showFrom(model_);
    column_->showFrom(model_);
    refreshSelectors();
    charts_->showCharts(model_);
    charts_->bringToFront(model_.broughtToFront);
    // enable_UI: the test information is edited only for a live test.
    infoBoxes().setEditable(model_.uiEnabled && app_.TestMode == 2);
    setEnabled(model_.Enabled);
}

// The reshow tick: the charts and message lines of the current results, as
// the selections now want them.
void frmGraphics::redrawCharts()
{
    run_.redisplay();
    refresh();
}

void frmGraphics::click(std::size_t button)
{
    const auto shown = qScopeGuard([this] { refresh(); });
    switch (button) {
    case StartButton: run_.Start(); break;
    case StopButton: run_.Stop(); break;
    case PowerButton: run_.Power(); break;
    case ReportButton: report(); break;
    case PauseButton: run_.Pause(); break;
    case ContinueButton: run_.Continue(); break;
    default: break;
    }
}

// The report shows the highest peak current waveform and the highest
// current harmonics; the report window enables nothing of this window again.
void frmGraphics::report()
{
    // The program gives both windows its report window; a window without
    // one has nowhere to hand the test, so it holds nothing back.
    if (!report_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    report_->setTest(app_.CurrentTestNum, this);
    selection().select(HarmonicsSelector::Top, 1);
    selection().select(HarmonicsSelector::Bottom, 2);
    report_->showOnTop();
    model_.cmdGraphics[ReportButton].Enabled = false;
    model_.cmdGraphics[StartButton].Enabled = false;
    if (app_.objMainForm)
        app_.objMainForm->menus().setEnabled("mnuFileClose", false);
    refresh();
    report_->GeneratReport();
}

void frmGraphics::closeEvent(QCloseEvent* event)
{
    if (!run_.closeWindow()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace harlo
