#pragma once

#include <QTimer>
#include <QWidget>
#include <array>

class QLabel;
class QProgressBar;
class QPushButton;

namespace harlo {

struct AppState;
class TestRun;

// The test window in which the operator runs, watches and replays a test:
// its six buttons, the readings of the latest window and the progress of
// the test, shown from the run's window controls. One form serves the
// harmonics and the flicker test.
class TestWindowForm final : public QWidget {
    Q_OBJECT
public:
    TestWindowForm(TestRun& run, AppState& app, QWidget* parent = nullptr);

    // Shows what the run's window controls hold now.
    void reshow();
    // The readings of the latest analysed window, one line per phase.
    void showLatest();

    QPushButton* cmdGraphics(std::size_t index) const { return buttons_.at(index); }
    QLabel* readingValue(std::size_t index) const { return values_.at(index); }
    QProgressBar* ProgressBar() const { return progress_; }
    QLabel* latestReadings() const { return latest_; }

protected:
    // A running test keeps its window open; otherwise closing the window
    // closes the test.
    void closeEvent(QCloseEvent* event) override;

private:
    void click(std::size_t button);
    void report();

    TestRun& run_;
    AppState& app_;
    std::array<QPushButton*, 6> buttons_{};
    std::array<QLabel*, 13> captions_{};
    std::array<QLabel*, 13> values_{};
    QProgressBar* progress_ = nullptr;
    QLabel* progressCaption_ = nullptr;
    QLabel* latest_ = nullptr;
    QTimer reshow_;
};

} // namespace harlo
