#pragma once

#include "EditSession.h"

#include <QDialog>
#include <array>
#include <optional>

class QLineEdit;
class QPushButton;

namespace harlo {

// The login window "Enter user information": the user name and the
// edit-lock password decide whether the window chosen opens for editing or
// for viewing only; a password that grants no edit rights is told so before
// the window opens. The limit button shows only after a double-click on the
// window with entries that grant edit rights.
class Form2 : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Calibration, Limits };

    // viewCal: non-zero when a calibration record exists.
    explicit Form2(int viewCal, QWidget* parent = nullptr);

    // After the dialog was accepted: the window chosen and the session.
    Choice choice() const { return choice_; }
    const std::optional<EditSession>& session() const { return session_; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void open(Choice choice);
    EditSession login() const;
    // Why a login with a password typed grants no edit rights; empty when it
    // grants them, or when no password was typed (viewing was asked for).
    QString viewOnlyNotice() const;

    std::array<QLineEdit*, 2> txtName_ {};
    QPushButton* cmdView_ = nullptr;
    QPushButton* Command1_ = nullptr;
    Choice choice_ = Choice::Calibration;
    std::optional<EditSession> session_;
};

} // namespace harlo
