#pragma once

#include "TestWindowModel.h"

#include <QWidget>
#include <array>
#include <functional>

class QPushButton;

namespace harlo {

// The six command buttons of a test window: Start, Stop, Power, Report,
// Pause and Continue. Start and Stop share a place, and so do Report, Pause
// and Continue; the run's state says which of them shows. A click that
// fails leaves the test in the state it reached, puts the pointer back and
// says why in a message box.
class TestButtonBar final : public QWidget {
    Q_OBJECT
public:
    using ClickHandler = std::function<void(std::size_t button)>;

    explicit TestButtonBar(ClickHandler handler, QWidget* parent = nullptr);

    QPushButton* button(std::size_t index) const { return buttons_.at(index); }
    // Shown and enabled as the window's controls hold them.
    void showFrom(const std::array<TestWindowModel::Button, 6>& cmdGraphics);
    // A click, from the operator or the command file.
    void click(std::size_t button);

private:
    ClickHandler handler_;
    std::array<QPushButton*, 6> buttons_{};
};

} // namespace harlo
