#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;

namespace harlo {

// The operator's instruction window of the inrush-current and 24 x dmax
// flicker tests: not modal, it never blocks, and it stays in front of the
// main window. It carries the instruction and a line with the current
// reading; the test rewrites both and its caption as the procedure goes on.
class frmMsgBox final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* DesignCaption = "HARLO ZARNL";
    static constexpr const char* DesignInstruction =
        "Please ensure EUT is turned off then click \"Start\" button to continue";

    // oemIcon, when given, is the window's icon (the OEM edition's picture).
    explicit frmMsgBox(const QIcon& oemIcon = QIcon(), QWidget* parent = nullptr);

    // Places the window 2500 twips below and 3400 twips right of the main
    // window's top left corner, without showing it.
    void placeBeside(const QPoint& mainWindowTopLeft);

    QLabel* lblTestInstruction = nullptr;
    QLabel* LabelCurrent = nullptr;
};

} // namespace harlo
