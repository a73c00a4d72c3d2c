#pragma once

#include "HarmonicsSelection.h"
#include "LegendWindow.h"
#include "RedrawTimer.h"
#include "ReportTestWindow.h"
#include "TestChartArea.h"
#include "TestTopRow.h"
#include "TestWindowColumn.h"
#include "SelectionEffects.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;

namespace harlo {

namespace chart {
class ChartWidget;
}
struct AppState;
struct SetupState;
class ReportWindowSeam;
class RecallSliderBar;
class TestRun;
class TestWindowModel;
class TestInfoBoxes;
class WindowReadouts;

// "Perform Test": the window in which the operator runs, watches and
// replays a harmonics test. It draws the run's harmonics window controls:
// the readouts in a column on the left, the top and bottom charts on the
// right growing with the window, the message lines between and under the
// charts, the buttons, progress and recall slider above, and the test
// information under the readouts. It redraws after each display pass,
// selection and change of state, and only what changed.
class frmGraphics final : public QWidget, public SelectionEffects, public ReportTestWindow {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Perform Test";

    // report: the report window, when the program has one.
    frmGraphics(TestRun& run, AppState& app, SetupState& setupState, ReportWindowSeam* report,
                QWidget* parent = nullptr);
    ~frmGraphics() override;

    // The window's own part of its load: the test information from the
    // setup, the readouts' colours for the load type, the brand's picture.
    void load();
    // The window's part of its unload: no redraw left waiting, no legend.
    void unload();

    // Shows what the run's window controls hold now, as far as it changed.
    void refresh();
    // The report window the Report button hands the test to.
    void setReportWindow(ReportWindowSeam* report) { report_ = report; }

    // SelectionEffects
    void startReshow() override { reshow_.request(); }
    bool legendShown() const override { return legend_.shown(); }
    void showLegend(int16_t chartKind) override { legend_.show(chartKind); }
    void reloadLegend(int16_t chartKind) override { legend_.reload(chartKind); }
    void unloadLegend() override { legend_.unload(); }

    // ReportTestWindow: each selection redraws the charts at once, for the
    // report's pictures to show it.
    void selectPhase(int phase) override;
    void selectBottomChart(int index) override;
    chart::ChartModel& topChart() override;
    chart::ChartModel& bottomChart() override;
    void enableReportAndStart() override;

    TestButtonBar& buttons() const { return topRow_->buttons(); }
    QPushButton* cmdGraphics(std::size_t index) const;
    TestInfoBoxes& infoBoxes() const { return column_->infoBoxes(); }
    RecallSliderBar& sliderBar() const { return topRow_->sliderBar(); }
    WindowReadouts& readouts() const { return column_->readouts(); }
    QComboBox* cmbTop() const { return charts_->selector(0); }
    QComboBox* cmbBot() const { return charts_->selector(1); }
    QComboBox* cmbPhase() const { return charts_->selector(2); }
    QComboBox* cmbHarm() const { return charts_->selector(3); }
    QComboBox* cmbRMS() const { return charts_->selector(4); }
    QPushButton* cmdTopLegend() const { return charts_->cmdTopLegend(); }
    QPushButton* cmdBotLegend() const { return charts_->cmdBotLegend(); }
    chart::ChartWidget* PegoT(std::size_t index) const { return charts_->PegoT(index); }
    chart::ChartWidget* PegoB(std::size_t index) const { return charts_->PegoB(index); }
    QLabel* Image1() const { return column_->Image1(); }
    QProgressBar* ProgressBar() const { return topRow_->ProgressBar(); }
    QLabel* lblProgress(std::size_t index) const { return topRow_->lblProgress(index); }
    RedrawTimer& reshowTimer() { return reshow_; }
    LegendWindow& legend() { return legend_; }

protected:
    // A running test keeps its window open; otherwise closing the window
    // closes the test.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeChartArea();
    void click(std::size_t button);
    void report();
    HarmonicsSelection selection();
    void select(HarmonicsSelector selector, int index);
    void colourReadouts();
    void showBrand();
    void redrawCharts();
    void refreshSelectors();

    TestRun& run_;
    AppState& app_;
    SetupState& setupState_;
    ReportWindowSeam* report_;
    TestWindowModel& model_;
    RedrawTimer reshow_;
    LegendWindow legend_;
    TestTopRow* topRow_ = nullptr;
    TestWindowColumn* column_ = nullptr;
    TestChartArea* charts_ = nullptr;
};

} // namespace harlo
