#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace harlo {

// The split and join tool's window: the piece size in kilobytes, a button
// to break a file into pieces and one to glue pieces together, and the
// progress label. The controls carry the names the design gives them.
class frmReridUred : public QWidget {
    Q_OBJECT
public:
    explicit frmReridUred(QWidget* parent = nullptr);

    void cmdBreakClicked();
    void cmdGlueClicked();
    // What the buttons do with the file their dialog returned: break it
    // into pieces of the size typed, or glue the pieces of which it is the
    // first into the name less its last character.
    void breakFile(const QString& source);
    void glueFile(const QString& firstPiece);

    static constexpr const char* Caption = "Reviz avo Rado";

private:
    void setButtonsEnabled(bool enabled);
    void showProgress(const std::string& text);
    void tell(const std::string& text);

    QLabel* Label1;
    QLineEdit* Text1;
    QPushButton* cmdBreak;
    QPushButton* cmdGlue;
    QLabel* lblmsg;
};

} // namespace harlo
