#pragma once

#include "FlickerSelectors.h"
#include "LegendWindow.h"
#include "RedrawTimer.h"
#include "ReportTestWindow.h"

#include <QWidget>
#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace harlo {

namespace chart {
class ChartWidget;
}
struct AppState;
struct SetupState;
class RecallSliderBar;
class ReportWindowSeam;
class TestButtonBar;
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

    TestButtonBar& buttons() const { return *buttons_; }
    QPushButton* cmdGraphics(std::size_t index) const;
    TestInfoBoxes& infoBoxes() const { return *boxes_; }
    RecallSliderBar& sliderBar() const { return *slider_; }
    WindowReadouts& readouts() const { return *readouts_; }
    QComboBox* cmbTop() const { return combos_[0]; }
    QComboBox* cmbBot() const { return combos_[1]; }
    QComboBox* cmbPhase() const { return combos_[2]; }
    QPushButton* cmdTopLegend() const { return topLegend_; }
    QPushButton* cmdBotLegend() const { return botLegend_; }
    chart::ChartWidget* PegoT(std::size_t index) const { return top_.at(index); }
    chart::ChartWidget* PegoB(std::size_t index) const { return bottom_.at(index); }
    QGroupBox* frame(std::size_t index) const { return frames_.at(index); }
    QLabel* Image1() const { return image_; }
    RedrawTimer& reshowTimer() { return reshow_; }
    LegendWindow& legend() { return legend_; }

protected:
    // A running test keeps its window open; otherwise closing the window
    // closes the test.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeTopRow();
    QWidget* makeLeftColumn();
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
    TestButtonBar* buttons_ = nullptr;
    TestInfoBoxes* boxes_ = nullptr;
    RecallSliderBar* slider_ = nullptr;
    std::unique_ptr<WindowReadouts> readouts_;
    QWidget* left_ = nullptr;
    std::array<QGroupBox*, 3> frames_{};
    QLabel* image_ = nullptr;
    std::array<QComboBox*, 3> combos_{};
    QPushButton* topLegend_ = nullptr;
    QPushButton* botLegend_ = nullptr;
    std::array<chart::ChartWidget*, 5> top_{};
    std::array<chart::ChartWidget*, 4> bottom_{};
    std::array<QLabel*, 4> lblGraphics_{};
    std::array<QLabel*, 3> lblProgress_{};
    QProgressBar* progress_ = nullptr;
};

} // namespace harlo
