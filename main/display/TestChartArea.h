#pragma once

#include "TestWindowModel.h"

#include <QWidget>
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace harlo {

namespace chart {
class ChartWidget;
}
class ReadoutControl;
class WindowReadouts;

// The right of a test window, growing with it: the top and bottom charts,
// the rows of selectors and legend buttons above them and the message lines
// a window puts between and under them. The window adds the rows in the
// order they stand.
class TestChartArea final : public QWidget {
    Q_OBJECT
public:
    // names: the selectors' object names, in the order showSelectors takes them.
    TestChartArea(std::span<const char* const> names, QWidget* parent);

    QComboBox* selector(std::size_t index) const { return selectors_.at(index); }
    QPushButton* cmdTopLegend() const { return topLegend_; }
    QPushButton* cmdBotLegend() const { return botLegend_; }
    chart::ChartWidget* PegoT(std::size_t index) const { return top_.at(index); }
    chart::ChartWidget* PegoB(std::size_t index) const { return bottom_.at(index); }

    // Selectors and a legend button, from the left.
    void addSelectorRow(std::initializer_list<QWidget*> widgets);
    void addTopCharts(const TestWindowModel& model);
    void addBottomCharts(const TestWindowModel& model);
    // Message lines of the readouts' "Display0" sharing a row's width; the
    // window gives them their height.
    std::vector<ReadoutControl*> addMessageRow(const WindowReadouts& readouts, std::span<const int> lines);

    // The selectors' items, choice and visibility as the window's controls
    // hold them.
    void showSelectors(std::span<const TestWindowModel::Selector* const> selectors);
    // The charts shown as the window's controls hold them; those shown drawn
    // again where their models changed.
    void showCharts(const TestWindowModel& model);
    // The controls of the area named in `controls` raised over the others,
    // in that order; the list is emptied.
    void bringToFront(std::vector<std::string>& controls);

private:
    QVBoxLayout* layout_ = nullptr;
    std::vector<QComboBox*> selectors_;
    QPushButton* topLegend_ = nullptr;
    QPushButton* botLegend_ = nullptr;
    std::array<chart::ChartWidget*, 5> top_{};
    std::array<chart::ChartWidget*, 4> bottom_{};
};

} // namespace harlo
