#pragma once

#include "SourceControlPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <string_view>

namespace harlo {

// The "HARLO ZARN Source Control" window: shows the panel's controls and
// forwards its buttons. It is made once, hidden, and shown only while an
// identification runs, in front of the program's windows; the operator's
// close hides it and puts back its first texts.
class frmMainSourceControl final : public QWidget {
    Q_OBJECT
public:
    frmMainSourceControl(SourceLink& link, SourceState& state, QWidget* parent = nullptr);

    // The program's panel, over the program's link and source state.
    static frmMainSourceControl& instance();

    SourceControlPanel& panel() { return panel_; }

    // The panel's load, once the defaults are read: the OEM edition gives
    // it its own icon.
    void Form_Load(std::string_view helpFileName);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void showControls();
    QPushButton* button(const char* name, const QString& caption, void (SourceControlPanel::*handler)());

    SourceLink& link_;
    SourceControlPanel panel_;
    std::array<QLineEdit*, 3> txtNom_ {};
    std::array<QRadioButton*, 3> optInterface_ {};
    QButtonGroup* interfaceGroup_ = nullptr;
    QLineEdit* txtAddress_ = nullptr;
    QLabel* lblCommPort_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    QPushButton* cmdIdentify_ = nullptr;
    QCheckBox* chkOutput_ = nullptr;
};

} // namespace harlo
