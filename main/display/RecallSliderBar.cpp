/*
 * Lays out a slider between two groups of three buttons and passes the operator's actions to the
 * handlers given at construction. Slider signals and showFrom share the flag showing_: while
 * showFrom writes a state into the widgets, the signals this raises are swallowed, so displaying a
 * state cannot come back as a move by the operator. Button clicks pass their index, 0 to 5,
 * without that check.
 */
#include "RecallSliderBar.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>

namespace harlo {
namespace {

constexpr std::array<const char*, 6> SliderCaptions{"<<<", "<<", "<", ">", ">>", ">>>"};

} // namespace

RecallSliderBar::RecallSliderBar(Handlers handlers, QWidget* parent) : QWidget(parent), handlers_(std::move(handlers))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("Slider"));
    // The position changes once the thumb is let go; while it moves, only
    // the window number follows it.
    slider_->setTracking(false);
    // Setting a value while the thumb is held down also emits sliderMoved, so this signal needs
    // the showing_ check as much as valueChanged does.
    connect(slider_, &QSlider::sliderMoved, this, [this](int position) {
        if (!showing_ && handlers_.scrolled)
            handlers_.scrolled(position);
    });
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        if (!showing_ && handlers_.changed)
            handlers_.changed(position);
    });
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new QPushButton(QString::fromLatin1(SliderCaptions[i]), this);
        buttons_[i]->setObjectName(QStringLiteral("cmdMove_%1").arg(i));
        buttons_[i]->setFixedWidth(buttons_[i]->fontMetrics().horizontalAdvance(QStringLiteral("<<<")) + 12);
        connect(buttons_[i], &QPushButton::clicked, this, [this, i] {
            if (handlers_.moved)
                handlers_.moved(int(i));
        });
    }
    for (std::size_t i = 0; i < 3; ++i)
        layout->addWidget(buttons_[i]);
    layout->addWidget(slider_, 1);
    for (std::size_t i = 3; i < buttons_.size(); ++i)
        layout->addWidget(buttons_[i]);
}

void RecallSliderBar::showFrom(const TestWindowModel::SliderState& slider, const std::array<bool, 6>& cmdMove)
{
    const QScopedValueRollback<bool> showing(showing_, true);
    // The range goes first because setValue clamps to the range in force: from 0..10 to 0..50 with
    // value 30, the other order would stop at 10.
    slider_->setRange(slider.min, slider.Max);
    slider_->setValue(slider.value);
    slider_->setVisible(slider.Visible);
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setVisible(cmdMove[i]);
    // The bar itself goes when neither the slider nor a button shows.
    setVisible(slider.Visible || std::find(cmdMove.begin(), cmdMove.end(), true) != cmdMove.end());
}

} // namespace harlo
