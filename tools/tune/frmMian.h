#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace harlo {

class FrequencyTuning;

// The tuning tool's window: the card family, the source frequency (shown
// only), the seek duration, the value found and its iteration count, and the
// commands. Its rules are FrequencyTuning's.
class frmMian : public QWidget {
    Q_OBJECT
public:
    explicit frmMian(FrequencyTuning& tuning, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdFind_Click();
    void cmdstop_Click();
    void cmdUpdate_Click();
    void refresh();

    FrequencyTuning& tuning_;
    std::array<QRadioButton*, 5> OptFreq_ {};
    std::array<QRadioButton*, 3> Opttime_ {};
    QLabel* value_ = nullptr;      // lblCap(3)
    QLabel* iterations_ = nullptr; // lblCap(4)
    QPushButton* cmdFind_ = nullptr;
    QPushButton* cmdUpdate_ = nullptr;
};

} // namespace harlo
