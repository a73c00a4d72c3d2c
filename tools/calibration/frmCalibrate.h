/*
 * Declares a widget that is also the view its procedure talks to. The public overrides are the
 * procedure's way into the window, while the private click handlers carry the operator's choices
 * the other way. The build functions run once from the constructor and fill the pointer members,
 * so those are valid for the handlers afterwards. Array positions double as the option indexes
 * passed to the procedure.
 */
#pragma once

#include "CalibrationWindowServices.h"
#include "ChartModel.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace harlo {

class CalibrationProcedure;
class ReadoutControl;
namespace chart {
class ChartWidget;
}

// The calibration program's window: what the test system consists of, the
// calibration grid, the chart of the last buffer, the card serial and base
// frequency readouts, Calibrate and Accept. Its rules are
// CalibrationProcedure's; loading the window is the program's start-up.
class frmCalibrate : public QWidget, public CalibrationView {
    Q_OBJECT
public:
    explicit frmCalibrate(CalibrationProcedure& procedure, QWidget* parent = nullptr);
    ~frmCalibrate() override;

    // CalibrationView
    void showTrack(const QString& text) override;
    void showCardSerial(const QString& text) override;
    void showBaseFrequency(const QString& name, const QString& value) override;
    void setupChart(double maxVolt) override;
    void showEquipment() override;
    // Empty when the operator closes the entry dialog without a value.
    std::optional<float> askReferenceValue(int row) override;
    void refresh() override;
    void setSeries(std::span<const float> volts) override;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* buildSystemFrames();
    QGroupBox* buildImpedanceValues(int group);
    QGroupBox* buildServiceFrame();
    void loadChoices();
    void applyEditionCaptions();
    void opHARLO_sys_Click(int index);
    void opCT_Click(int index);
    void optVal_Click(int index);
    void Command1_Click();
    void Command2_Click();
    void readServiceBoxes();

    // Borrowed, not owned; closeEvent still calls it.
    CalibrationProcedure& procedure_;
    // Holds the chart's axis and data; Pego_0_ draws from it, so changes need a redraw and a
    // refresh to show.
    chart::ChartModel chartModel_;

    QLabel* Label4_ = nullptr;
    std::array<QLineEdit*, 3> txtUI_ {};
    QGroupBox* fraHARLO_ = nullptr;
    std::array<QRadioButton*, 2> opHARLO_sys_ {};
    std::array<QRadioButton*, 3> opFreq_ {};
    std::array<QRadioButton*, 4> opCT_ {};
    QLineEdit* txtScale_ = nullptr;
    std::array<QRadioButton*, 4> optImp_ {};
    // Index 0 is the single-phase frame and index 1 the per-phase one; txtR_ and txtL_ use the
    // same index.
    std::array<QGroupBox*, 2> fraImpVal_ {};
    // Two groups of four in one array: 0 to 3 belong to fraImpVal_[0], 4 to 7 to fraImpVal_[1].
    std::array<QRadioButton*, 8> optVal_ {};
    std::array<QLineEdit*, 2> txtR_ {};
    std::array<QLineEdit*, 2> txtL_ {};
    QPushButton* Command1_ = nullptr;
    QPushButton* Command2_ = nullptr;
    QTableView* DBGrid1_ = nullptr;
    chart::ChartWidget* Pego_0_ = nullptr;
    ReadoutControl* Display_A1_ = nullptr;
    ReadoutControl* Display_A2_ = nullptr;
    QLabel* lblTrack_ = nullptr;
    QGroupBox* Frame2_ = nullptr;
    QLineEdit* txtPause_ = nullptr;
    QLineEdit* txtmaxvolt_ = nullptr;
    QLineEdit* txtFDura_ = nullptr;
    QCheckBox* Check1_ = nullptr;
    QCheckBox* Check2_ = nullptr;
};

} // namespace harlo
