#pragma once

#include "CalibrationEditor.h"
#include "WriteThrough.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace harlo {

// The window "View/update calibration information": the current calibration,
// each change stored the moment it is typed, with its stamp. Its rules of
// storing are CalibrationEditor's; the window adds which field a box stands
// for (the channel and the impedance region chosen), the impedance presets
// and the captions of the brand.
class frmMain : public QWidget {
    Q_OBJECT
public:
    frmMain(CalibrationEditor& editor, bool oemEdition, QWidget* parent = nullptr);

    // The settings value that hides the configuration and impedance frames.
    static const QString HiddenFramesModel;

private:
    void build();
    void load();
    void fillFromRecord();
    void LoadOemsettings();
    void applyOwnBrand();

    // The text handlers: store the box's text in the field it stands for now.
    void bindText(QLineEdit* box, std::function<int()> field);
    void writeCheck(QCheckBox* box, int ordinal);
    void showStamp();

    void cmbChan_Click();
    void OptEJAC_Click(int region);
    void optImp_Click(int setUp);
    std::optional<int> selectedRegion() const;
    // The region whose fields the impedance boxes write: the one selected,
    // else the European.
    int region() const;

    CalibrationEditor& editor_;
    bool oem_;
    WriteThrough boxes_;

    QGroupBox* Frame2_ = nullptr;
    QGroupBox* Frame3_ = nullptr;
    std::array<QLabel*, 10> lblCaption_ {};
    std::array<QLabel*, 10> lblContent_ {};
    std::array<QLabel*, 7> lblRange_ {};
    QLineEdit* txtFreq_ = nullptr;
    QCheckBox* chkExt_ = nullptr;
    QComboBox* cmbChan_ = nullptr;
    std::array<QLineEdit*, 3> txtCal_ {};
    std::array<QLineEdit*, 3> txtLMH_ {};
    std::array<QRadioButton*, 5> optImp_ {};
    std::array<QRadioButton*, 4> OptEJAC_ {};
    std::array<QLineEdit*, 5> txtRL_ {};
    QCheckBox* chkSaveSimu_ = nullptr;
    QCheckBox* chkPlaySimu_ = nullptr;
};

} // namespace harlo
