/*
 * Stacks charts, selector rows and message rows in one vertical layout, in the order of the add
 * calls. The constructor makes the selectors and legend buttons but leaves them out of the layout
 * until addSelectorRow places them. After that the show methods carry the model's state into the
 * widgets. Both addTopCharts and addBottomCharts must run before showCharts, because the chart
 * pointers are null until then.
 */
#include "TestChartArea.h"

#include "ChartWidget.h"
#include "ReadoutControl.h"
#include "WindowReadouts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace harlo {
namespace {

template <std::size_t N>
void addCharts(std::array<chart::ChartWidget*, N>& charts, const std::array<TestWindowModel::Chart, N>& models,
               const QString& name, QVBoxLayout& layout, QWidget* area)
{
    for (std::size_t i = 0; i < charts.size(); ++i) {
        charts[i] = new chart::ChartWidget(models[i], area);
        // The index completes the pattern, so "PegoT_%1" gives "PegoT_2" for the third chart;
        // bringToFront can find charts by these names.
        charts[i]->setObjectName(name.arg(i));
        layout.addWidget(charts[i], 1);
    }
}

template <std::size_t N>
void showFrom(const std::array<chart::ChartWidget*, N>& charts, const std::array<TestWindowModel::Chart, N>& models)
{
    for (std::size_t i = 0; i < charts.size(); ++i)
        charts[i]->setVisible(models[i].Visible);
}

void redraw(std::span<chart::ChartWidget* const> charts)
{
    for (chart::ChartWidget* chart : charts)
        if (!chart->isHidden())
            chart->refresh();
}

} // namespace

TestChartArea::TestChartArea(std::span<const char* const> names, QWidget* parent) : QWidget(parent)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    for (const char* name : names) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        selectors_.push_back(combo);
    }
    topLegend_ = new QPushButton(QStringLiteral("Legend"), this);
    topLegend_->setObjectName(QStringLiteral("cmdTopLegend"));
    botLegend_ = new QPushButton(QStringLiteral("Legend"), this);
    botLegend_->setObjectName(QStringLiteral("cmdBotLegend"));
}

void TestChartArea::addSelectorRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QHBoxLayout;
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    row->addStretch();
    layout_->addLayout(row);
}

void TestChartArea::addTopCharts(const TestWindowModel& model)
{
    addCharts(top_, model.PegoT, QStringLiteral("PegoT_%1"), *layout_, this);
}

void TestChartArea::addBottomCharts(const TestWindowModel& model)
{
    addCharts(bottom_, model.PegoB, QStringLiteral("PegoB_%1"), *layout_, this);
}

std::vector<ReadoutControl*> TestChartArea::addMessageRow(const WindowReadouts& readouts, std::span<const int> lines)
{
    std::vector<ReadoutControl*> controls;
    auto* row = new QHBoxLayout;
    for (int line : lines) {
        ReadoutControl* control = readouts.control("Display0", line);
        // The area becomes the control's parent and so its owner, and bringToFront can find it as
        // a direct child.
        control->setParent(this);
        row->addWidget(control, 1);
        controls.push_back(control);
    }
    layout_->addLayout(row);
    return controls;
}

void TestChartArea::showSelectors(std::span<const TestWindowModel::Selector* const> selectors)
{
    // selectors must hold at least as many entries as the constructor had names, in the same
    // order.
    for (std::size_t i = 0; i < selectors_.size(); ++i) {
        QComboBox& combo = *selectors_[i];
        const TestWindowModel::Selector& selector = *selectors[i];
        // Filling the combo emits index changes that would look like a choice by the operator.
        const QSignalBlocker quiet(combo);
        if (combo.count() != selector.ListCount()) {
            combo.clear();
            for (const std::string& item : selector.items)
                combo.addItem(QString::fromStdString(item));
        }
        // Comes after the items, since clearing and filling move the index; -1 leaves nothing
        // chosen.
        combo.setCurrentIndex(selector.ListIndex);
        combo.setVisible(selector.Visible);
    }
}

void TestChartArea::bringToFront(std::vector<std::string>& controls)
{
    // Each raise goes above the one before, so the last name ends on top; names without a direct
    // child here are skipped.
    for (const std::string& name : controls)
        if (auto* control = findChild<QWidget*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly))
            control->raise();
    controls.clear();
}

void TestChartArea::showCharts(const TestWindowModel& model)
{
    // Visibility comes first, because redraw passes over hidden charts.
    showFrom(top_, model.PegoT);
    showFrom(bottom_, model.PegoB);
    redraw(top_);
    redraw(bottom_);
}

} // namespace harlo
