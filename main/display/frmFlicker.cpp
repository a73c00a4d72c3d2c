/*
 * Draws the run's flicker window model and passes the operator's actions on. Buttons go to the run
 * and selections to FlickerSelectors; both lead to refresh, which copies the model into the
 * widgets. Charts are recomputed by redrawCharts, which has the run redisplay its results before
 * refreshing. A choice made in a selector reaches it through the reshow_ timer, while the report's
 * selections call it directly.
 */
#include "TestRun.h"

#include "frmFlicker.h"

#include "AppState.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace harlo {
namespace {

// The left column: the readings frames, the test's readouts, the brand's
// picture and the test information, in twips; the inrush cells and message
// lines stand in the chart area.
const TestWindowColumn::Design FlickerColumn{.readouts = TestWindowDesign::frmFlicker,
                                      .frame = {60, 0, 3210, 5100},
                                      .image = {150, 6400, 3165, 1000},
                                      .info = {150, 7500, 3165, 2200},
                                      .height = 9800};
// These numbers, and those of the next two tables, are indices of readouts that the column has
// made and that are laid out in the chart area.
constexpr std::array<int, 1> FlickerLinesBetweenCharts{5};
constexpr std::array<int, 2> FlickerLinesUnderCharts{6, 4};
constexpr std::array<int, 6> InrushCells{7, 8, 9, 10, 11, 12};
constexpr int LegendReportItem = 0;

} // namespace

// The build order matters: makeChartArea takes its message lines from the readouts of column_, and
// the closing refresh uses topRow_, column_ and charts_, so the three must exist by then.
frmFlicker::frmFlicker(TestRun& run, AppState& app, SetupState& setupState, ReportWindowSeam* report,
                       QWidget* parent)
    : QWidget(parent), run_(run), app_(app), setupState_(setupState), report_(report),
      model_(run.flickerWindow()), reshow_([this] { redrawCharts(); }, this), legend_(app, this)
{
    setObjectName(QStringLiteral("frmFlicker"));
    setWindowTitle(QString::fromLatin1(Caption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    topRow_ = new TestTopRow(run_, [this](std::size_t button) { click(button); }, [this] { refresh(); }, this);
    layout->addWidget(topRow_);
    auto* body = new QHBoxLayout;
    column_ = new TestWindowColumn(FlickerColumn, model_, app_.setup, [this] { setupState_.SetupStored = false; }, this);
    body->addWidget(column_, 0, Qt::AlignTop);
    body->addWidget(makeChartArea(), 1);
    layout->addLayout(body, 1);
    refresh();
}

frmFlicker::~frmFlicker() = default;

QPushButton* frmFlicker::cmdGraphics(std::size_t index) const { return topRow_->buttons().button(index); }

QWidget* frmFlicker::makeChartArea()
{
    // The order fixes the indices behind cmbTop(), cmbBot() and cmbPhase(), and refreshSelectors
    // lists the model's selectors in the same order.
    const std::array<const char*, 3> names{"cmbTop", "cmbBot", "cmbPhase"};
    charts_ = new TestChartArea(names, this);
    // Qt emits activated when the user picks an item, not when code sets one, so filling the boxes
    // from the model in refresh does not come back here as a new choice.
    connect(cmbTop(), &QComboBox::activated, this, &frmFlicker::selectTop);
    connect(cmbBot(), &QComboBox::activated, this, &frmFlicker::selectBottom);
    connect(cmbPhase(), &QComboBox::activated, this, &frmFlicker::pickPhase);
    connect(cmdTopLegend(), &QPushButton::clicked, this, [this] {
        // Some top charts have no legend kind; the click then does nothing.
        if (const std::optional<int16_t> kind = FlickerSelectors::topLegendKind(model_.TopChartKind))
            legend_.show(*kind);
    });
    connect(cmdBotLegend(), &QPushButton::clicked, this,
            [this] { legend_.show(FlickerSelectors::bottomLegendKind(model_.cmbBot.ListIndex)); });

    // Lays the given readouts in one row, at least one message line high; they may grow taller.
    const auto messageRow = [this](std::span<const int> lines) {
        for (ReadoutControl* control : charts_->addMessageRow(readouts(), lines))
            control->setMinimumHeight(twipsToPixels(MessageLineTwips));
    };
    charts_->addSelectorRow({cmbTop(), cmbPhase(), cmdTopLegend()});
    charts_->addTopCharts(model_);
    messageRow(FlickerLinesBetweenCharts);
    charts_->addSelectorRow({cmbBot(), cmdBotLegend()});
    charts_->addBottomCharts(model_);
    messageRow(InrushCells);
    // One call for each line gives each a row of its own, unlike the inrush cells, which share
    // one.
    for (int line : FlickerLinesUnderCharts)
        messageRow(std::array{line});
    return charts_;
}

void frmFlicker::load()
{
    infoBoxes().load();
    showBrand(*this, *Image1(), app_.defaults.HelpFileName);
    refresh();
}

// Cancels a redraw still waiting on the timer, so that it does not run for an unloaded window.
void frmFlicker::unload()
{
    reshow_.cancel();
    legend_.unload();
}

// Carries out what a selection asks for. An unchanged choice ends here without even a refresh. A
// legend is reloaded just when it is already shown, so choosing a chart does not open one. The
// redraw is put to the timer, while the refresh shows the new selection at once.
void frmFlicker::apply(const FlickerSelectors::Choice& choice)
{
    if (!choice.changed)
        return;
    if (choice.legend == FlickerSelectors::Legend::Unload)
        legend_.unload();
    else if (choice.legend == FlickerSelectors::Legend::Reload && legend_.shown())
        legend_.reload(choice.legendKind);
    if (choice.redraw)
        reshow_.request();
    refresh();
}

void frmFlicker::selectTop(int item) { apply(FlickerSelectors::selectTop(model_, item, app_.TestStatus)); }
void frmFlicker::selectBottom(int item) { apply(FlickerSelectors::selectBottom(model_, item, app_.TestStatus)); }

void frmFlicker::pickPhase(int item) { apply(FlickerSelectors::selectPhase(model_, item, app_.TestStatus)); }

// Redraws directly, without waiting for the timer, and does so even when the phase was already
// selected and apply returned early.
void frmFlicker::selectPhase(int phase)
{
    pickPhase(phase);
    redrawCharts();
}

void frmFlicker::selectBottomChart(int index)
{
    selectBottom(index);
    redrawCharts();
}

chart::ChartModel& frmFlicker::topChart() { return model_.shownTopChart(); }
chart::ChartModel& frmFlicker::bottomChart() { return model_.shownBottomChart(); }

void frmFlicker::enableReportAndStart()
{
    model_.cmdGraphics[ReportButton].Enabled = true;
    model_.cmdGraphics[StartButton].Enabled = true;
    refresh();
}

void frmFlicker::refreshSelectors()
{
    const std::array<const TestWindowModel::Selector*, 3> selectors{&model_.cmbTop, &model_.cmbBot, &model_.cmbPhase};
    charts_->showSelectors(selectors);
    cmdTopLegend()->setEnabled(FlickerSelectors::topLegendEnabled(model_));
    cmdBotLegend()->setEnabled(model_.cmdBotLegendEnabled);
}

// Copies the model to the widgets and changes nothing in the model, so it may be called again at
// will. Code that alters the model has to call it for the change to show. The last step enables or
// disables the whole window, whatever the single controls were given before.
void frmFlicker::refresh()
{
    topRow_->showFrom(model_);
    column_->showFrom(model_);
    refreshSelectors();
    charts_->showCharts(model_);
    charts_->bringToFront(model_.broughtToFront);
    infoBoxes().setEditable(model_.uiEnabled && app_.TestMode == 2);
    setEnabled(model_.Enabled);
}

// The reshow tick: the charts of the current results as the selections
// now want them.
void frmFlicker::redrawCharts()
{
    // The run must update the model first; a refresh before it would draw the previous charts.
    run_.redisplayFlicker();
    refresh();
}

// Every button first has the acquisition cut its flicker blocks afresh.
void frmFlicker::click(std::size_t button)
{
    // Refreshes on every way out of the switch, so that the buttons show the state the run is in
    // after the action.
    const auto shown = qScopeGuard([this] { refresh(); });
    run_.rearmFlickerRing();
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

// The report writer chooses its charts itself; the window shows the RMS
// voltage of the window again afterwards.
void frmFlicker::report()
{
    // The program gives both windows its report window; a window without
    // one has nowhere to hand the test, so it holds nothing back.
    if (!report_)
        return;
    {
        // The inner block bounds the wait cursor: the guard restores the pointer at its end,
        // before the bottom chart is selected again.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto pointer = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        report_->setTest(app_.CurrentTestNum, this);
        report_->showOnTop();
        // Both buttons are switched off in the model and shown so by the refresh below before the
        // report is generated; enableReportAndStart switches them on again.
        model_.cmdGraphics[ReportButton].Enabled = false;
        model_.cmdGraphics[StartButton].Enabled = false;
        if (app_.objMainForm)
            app_.objMainForm->menus().setEnabled("mnuFileClose", false);
        refresh();
        report_->GeneratReport();
    }
    // Drops the remembered chart kind before item 0 is selected, since apply ignores a choice that
    // reports no change.
    model_.BottomChartKind = -1;
    selectBottom(LegendReportItem);
}

void frmFlicker::closeEvent(QCloseEvent* event)
{
    // The run decides: if it refuses, ignoring the event keeps the window open.
    if (!run_.closeWindow()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace harlo
