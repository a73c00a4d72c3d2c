#pragma once

#include "FlickerSelectors.h"
#include "LegendWindow.h"
#include "RedrawTimer.h"
#include "ReportTestWindow.h"
#include "TestChartArea.h"
#include "TestTopRow.h"
#include "TestWindowColumn.h"

#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace harlo {

namespace chart {
class ChartWidget;
}
struct AppState;
struct SetupState;
class RecallSliderBar;
class ReportWindowSeam;
class TestInfoBoxes;
class TestRun;
class TestWindowModel;
class WindowReadouts;

// "Perform Test" for a flicker test: the twin of the harmonics window with
// the flicker tables and inrush cells on the left, the top and bottom
// flicker charts on the right, and the flicker selectors. It draws the
// run's flicker window controls after each display pass, selection and
// change of state.
class frmFlicker final : public QWidget, public ReportTestWindow {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Perform Test";

    frmFlicker(TestRun& run, AppState& app, SetupState& setupState, ReportWindowSeam* report,
               QWidget* parent = nullptr);
    ~frmFlicker() override;

    // The window's own part of its load and unload.
    void load();
    void unload();
    void refresh();
    void setReportWindow(ReportWindowSeam* report) { report_ = report; }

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
    QPushButton* cmdTopLegend() const { return charts_->cmdTopLegend(); }
    QPushButton* cmdBotLegend() const { return charts_->cmdBotLegend(); }
    chart::ChartWidget* PegoT(std::size_t index) const { return charts_->PegoT(index); }
    chart::ChartWidget* PegoB(std::size_t index) const { return charts_->PegoB(index); }
    QGroupBox* frame(std::size_t index) const { return column_->frame(index); }
    QLabel* Image1() const { return column_->Image1(); }
    RedrawTimer& reshowTimer() { return reshow_; }
    LegendWindow& legend() { return legend_; }

protected:
    // A running test keeps its window open; otherwise closing the window
    // closes the test.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeChartArea();
    void click(std::size_t button);
    void report();
    void selectTop(int item);
    void selectBottom(int item);
    void pickPhase(int item);
    void apply(const FlickerSelectors::Choice& choice);
    void refreshSelectors();
    void redrawCharts();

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
