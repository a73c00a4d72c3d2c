#pragma once

#include "TestButtonBar.h"

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QProgressBar;

namespace harlo {

class RecallSliderBar;
class TestRun;
class TestWindowModel;

// The top row of a test window: the command buttons, the progress of the
// test ("Progress:", its percentage, the bar, the window number and the
// count of windows) and the recall slider with its move buttons.
class TestTopRow final : public QWidget {
    Q_OBJECT
public:
    // moved: called after each move of the slider, to show the window again.
    TestTopRow(TestRun& run, TestButtonBar::ClickHandler click, std::function<void()> moved, QWidget* parent);

    TestButtonBar& buttons() const { return *buttons_; }
    RecallSliderBar& sliderBar() const { return *slider_; }
    QProgressBar* ProgressBar() const { return progress_; }
    QLabel* lblProgress(std::size_t index) const { return lblProgress_.at(index); }

    // Shown as the window's controls hold them.
    void showFrom(const TestWindowModel& model);

private:
    TestButtonBar* buttons_ = nullptr;
    RecallSliderBar* slider_ = nullptr;
    std::array<QLabel*, 4> lblGraphics_{};
    std::array<QLabel*, 3> lblProgress_{};
    QProgressBar* progress_ = nullptr;
};

} // namespace harlo
