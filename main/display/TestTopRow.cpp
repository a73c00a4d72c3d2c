/*
 * Builds one row of child widgets once and afterwards updates it from a TestWindowModel. Slider
 * moves travel the other way: each goes to the run's slider first and is then reported through the
 * moved callback, so the window can be shown again from the new state. TestRun.h stays ahead of
 * the Qt headers because it brings in a member named "slots", a word Qt defines as a macro.
 */
#include "TestRun.h"

#include "TestTopRow.h"

#include "RecallSliderBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace harlo {
namespace {

QLabel* namedLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TestTopRow::TestTopRow(TestRun& run, TestButtonBar::ClickHandler click, std::function<void()> moved,
                       QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buttons_ = new TestButtonBar(std::move(click), this);
    layout->addWidget(buttons_);
    const std::array<const char*, 4> graphics{"Progress:", "% complete", "Win. #", "of"};
    for (std::size_t i = 0; i < lblGraphics_.size(); ++i)
        lblGraphics_[i] = namedLabel(QString::fromLatin1(graphics[i]), QStringLiteral("lblGraphics_%1").arg(i), this);
    // Room for the largest figures each shows: a percentage, a window
    // number, a day's windows.
    const std::array<const char*, 3> widest{"100.00", "8640000", "8640000"};
    for (std::size_t i = 0; i < lblProgress_.size(); ++i) {
        lblProgress_[i] = namedLabel(QString(), QStringLiteral("lblProgress_%1").arg(i), this);
        // The width is measured in the label's own font and is only a minimum, so a longer text
        // can still widen the label.
        lblProgress_[i]->setMinimumWidth(lblProgress_[i]->fontMetrics().horizontalAdvance(QLatin1String(widest[i])));
    }
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar"));
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    layout->addWidget(lblGraphics_[0]);
    layout->addWidget(lblProgress_[0]);
    layout->addWidget(lblGraphics_[1]);
    // Of the width left to stretch, the bar gets one part and the slider below two, about a third
    // and two thirds.
    layout->addWidget(progress_, 1);
    layout->addWidget(lblGraphics_[2]);
    layout->addWidget(lblProgress_[1]);
    layout->addWidget(lblGraphics_[3]);
    layout->addWidget(lblProgress_[2]);
    // Wraps an action so that moved runs after it; run the other way round, the window would show
    // the old position. Each wrapper holds its own copy of moved.
    const auto slid = [moved = std::move(moved)](auto action) {
        return [moved, action](int value) {
            action(value);
            moved();
        };
    };
    // These handlers hold the run by reference, so it must outlive the row.
    slider_ = new RecallSliderBar({slid([&run](int position) { run.slider().Scroll(position); }),
                                   slid([&run](int position) { run.slider().Change(position); }),
                                   slid([&run](int button) { run.slider().cmdMove_Click(button); })},
                                  this);
    layout->addWidget(slider_, 2);
}

void TestTopRow::showFrom(const TestWindowModel& model)
{
    buttons_->showFrom(model.cmdGraphics);
    for (std::size_t i = 0; i < lblGraphics_.size(); ++i)
        lblGraphics_[i]->setVisible(model.lblGraphics[i]);
    for (std::size_t i = 0; i < lblProgress_.size(); ++i) {
        lblProgress_[i]->setVisible(model.lblProgress[i].Visible);
        lblProgress_[i]->setText(QString::fromStdString(model.lblProgress[i].Caption));
    }
    progress_->setVisible(model.ProgressBar.Visible);
    // QProgressBar ignores a value outside its range of 0 to 100 and keeps the previous one.
    progress_->setValue(model.ProgressBar.value);
    slider_->showFrom(model.Slider, model.cmdMove);
}

} // namespace harlo
