#pragma once

#include "TestWindowModel.h"

#include <QWidget>
#include <array>
#include <functional>

class QPushButton;
class QSlider;

namespace harlo {

// The recall slider of a test window with its six move buttons "<<<" to
// ">>>". Dragging the thumb reports each position passed (scroll); a new
// position, where the thumb was let go or a click put it, reports a change.
// Showing the run's slider state reports nothing.
class RecallSliderBar final : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(int position)> scrolled;
        std::function<void(int position)> changed;
        std::function<void(int button)> moved;
    };

    explicit RecallSliderBar(Handlers handlers, QWidget* parent = nullptr);

    QSlider* Slider() const { return slider_; }
    QPushButton* cmdMove(std::size_t index) const { return buttons_.at(index); }

    void showFrom(const TestWindowModel::SliderState& slider, const std::array<bool, 6>& cmdMove);

private:
    Handlers handlers_;
    QSlider* slider_ = nullptr;
    std::array<QPushButton*, 6> buttons_{};
    bool showing_ = false;
};

} // namespace harlo
