#pragma once

#include "LimitEditor.h"
#include "WriteThrough.h"

#include <QWidget>
#include <array>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace harlo {

// The window "View/update limit information": one limit set at a time, in
// the view of its kind (harmonic limits, flicker filter coefficients, or the
// miscellaneous parameters in a harmonics and a flicker group), each change
// stored the moment it is typed, with its stamp. Its rules of storing are
// LimitEditor's.
class frmLimit : public QWidget {
    Q_OBJECT
public:
    frmLimit(LimitEditor& editor, bool oemEdition, QWidget* parent = nullptr);

private:
    QGroupBox* buildHarmonics();
    QGroupBox* buildFlicker();
    QGroupBox* buildMisc(bool oemEdition);
    QGroupBox* buildMiscGroup(bool flicker, std::vector<QLineEdit*>& boxes, bool oemEdition);

    // A box of one field, shown as a value or as a harmonic limit, or a box of
    // the flicker group, whose change stores the whole group.
    enum class BoxKind { Value, Limit, FlickerGroup };
    void bind(QLineEdit* box, int field, BoxKind kind);
    void cmbLimit_Click();
    void Option1_Click(int group);
    void showStamp();
    LimitEditor::Texts flickerGroup() const;

    LimitEditor& editor_;
    WriteThrough boxes_;
    int item_ = LimitEditor::MiscItem;

    QComboBox* cmbLimit_ = nullptr;
    QGroupBox* fraHarm_ = nullptr;
    QGroupBox* fraFlick_ = nullptr;
    QGroupBox* fraMisc_ = nullptr;
    QGroupBox* fraMiscH_ = nullptr;
    QGroupBox* fraMiscF_ = nullptr;
    std::array<QRadioButton*, 2> Option1_ {};
    std::array<QLineEdit*, 50> txtHarms_ {};
    QLabel* lblHarms0_ = nullptr;
    std::array<QLineEdit*, 51> txtFlicker_ {};
    QLineEdit* txtMisc_ = nullptr;
    std::vector<QLineEdit*> txtMiscH_; // index 1 to 20; 0 unused
    std::vector<QLineEdit*> txtMiscF_; // index 1 to 22; 0 unused
    QLabel* updateWhen_ = nullptr;     // lblContent(8)
    QLabel* updateBy_ = nullptr;       // lblContent(9)
};

} // namespace harlo
