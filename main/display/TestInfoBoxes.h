#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;

struct setup_struct;

namespace harlo {

// The test information of a test window: equipment under test, tested by,
// comment and customer, the test margin in percent and the test duration
// in minutes, each edited straight into the setup record. The margin and
// duration take digits and "." only; text that does not convert is
// "Invalid entry." and loses its last character; empty or "." stores 0.
class TestInfoBoxes final : public QWidget {
    Q_OBJECT
public:
    enum Box { EUT = 0, TestedBy, Comment, Customer, Margin, Duration };

    // setupChanged runs whenever the margin or duration changes the setup,
    // which must then be stored anew.
    TestInfoBoxes(setup_struct& setup, std::function<void()> setupChanged, QWidget* parent = nullptr);

    QLineEdit* txttestSetup(std::size_t index) const { return boxes_.at(index); }

    // The boxes filled from the setup record, the texts trimmed and written
    // back trimmed.
    void load();
    // enable_UI: the boxes take input only when on.
    void setEditable(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed(std::size_t box);
    void changedNumber(std::size_t box, const QString& text);

    setup_struct& setup_;
    std::function<void()> setupChanged_;
    std::array<QLineEdit*, 6> boxes_{};
    std::array<QLabel*, 6> labels_{};
};

} // namespace harlo
