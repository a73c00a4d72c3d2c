#pragma once

#include <QWidget>

namespace harlo {

// The bypass tool's only window: a small fixed tool window whose closing
// ends the program, and with it the NI-DAQ line it holds.
class frmPCIByPass : public QWidget {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("DUR OrAzez...");

    explicit frmPCIByPass(QWidget* parent = nullptr);

    // Shows the window minimised and lets the interface run until it is
    // closed; the exit code of the program.
    static int holdUntilClosed();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace harlo
