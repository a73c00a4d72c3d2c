#pragma once

#include <QStatusBar>
#include <QTimer>
#include <array>

class QLabel;

namespace harlo {

// The main window's status bar sbStatusBar: six panels that every part of the
// program writes (1 status line, 2 equipment class, 3 power state, 4 date,
// 5 time, 6 run mode). Panels are numbered from 1. Beside the run mode a
// mark, hidden unless shown, says that the card sampled is a simulated one.
class StatusPanels final : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int PanelCount = 6;

    explicit StatusPanels(QWidget* parent = nullptr);

    QLabel* Panels(int index) const;
    void setPanelText(int index, const QString& text);
    QString panelText(int index) const;
    void setPanelVisible(int index, bool visible);
    bool panelVisible(int index) const;
    void showSimulatedCard(bool shown);
    bool simulatedCardShown() const;
    static const QString SimulatedCardText;

signals:
    void panelDoubleClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDateAndTime();

    std::array<QLabel*, PanelCount> panels_{};
    QLabel* simulatedCard_ = nullptr;
    QTimer clock_;
};

} // namespace harlo
