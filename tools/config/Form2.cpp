/*
 * Asks for name and password and lets the user choose what to open. Both choice buttons end in
 * open, which keeps the choice and the session and accepts the dialog even when the login gives no
 * edit rights; the session is then view-only. The exit button rejects the dialog without setting
 * either, so they are to be read only after it was accepted.
 */
#include "Form2.h"

#include "ControlNames.h"
#include "EditPassword.h"
#include "Prompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace harlo {
namespace {

QPushButton* button(const char* name, const QString& caption)
{
    return named(new QPushButton(caption), QLatin1String(name));
}

} // namespace

Form2::Form2(int viewCal, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Enter user information"));

    auto* entries = new QGridLayout;
    const std::array<QString, 2> captions {QStringLiteral("User name:"), QStringLiteral("Password:")};
    // Entry 0 is the name and entry 1 the password; login and viewOnlyNotice rely on this order.
    for (int i = 0; i < 2; ++i) {
        QLabel* label = plainLabel(indexed("lblUser", i), captions[i]);
        txtName_[i] = named(new QLineEdit, indexed("txtName", i));
        entries->addWidget(label, i, 0);
        entries->addWidget(txtName_[i], i, 1);
    }
    txtName_[1]->setEchoMode(QLineEdit::Password);

    cmdView_ = button("cmdView", QStringLiteral("View/Update calibration information"));
    Command1_ = button("Command1", QStringLiteral("View/Update Limit information"));
    auto* cmdExit = button("cmdExit", QStringLiteral("Cancel and exit program"));
    // With a viewCal of 0 there is no calibration record to show, so the button stays disabled.
    cmdView_->setEnabled(viewCal != 0);
    // Stays hidden until a double click on the window finds entries that grant edit rights.
    Command1_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entries);
    layout->addWidget(cmdView_);
    layout->addWidget(Command1_);
    layout->addWidget(cmdExit);

    connect(cmdView_, &QPushButton::clicked, this, [this] { open(Choice::Calibration); });
    connect(Command1_, &QPushButton::clicked, this, [this] { open(Choice::Limits); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

EditSession Form2::login() const { return EditSession::login(txtName_[0]->text(), txtName_[1]->text()); }

void Form2::mouseDoubleClickEvent(QMouseEvent* event)
{
    // This login is only a test and is not kept. The button stays visible if the entries change
    // later, but open logs in again, so the rights follow what is typed when a button is pressed.
    if (login().canEdit())
        Command1_->show();
    QDialog::mouseDoubleClickEvent(event);
}

QString Form2::viewOnlyNotice() const
{
    const QString password = txtName_[1]->text();
    // Needs session_ to be set already. A blank password opens view-only without a notice; one
    // that was typed in vain gets a reason.
    if (session_->canEdit() || password.trimmed().isEmpty())
        return {};
    // Login needs both a name and the password, so if the password is accepted here, the blank
    // name must be what failed.
    const QString why = EditPassword::accepts(password) ? QStringLiteral("Editing needs a user name.")
                                                        : QStringLiteral("The password is not the edit-lock password.");
    const QString what = choice_ == Choice::Calibration ? QStringLiteral("calibration") : QStringLiteral("limit");
    return QStringLiteral("%1  The %2 information opens for viewing only; nothing can be changed.").arg(why, what);
}

void Form2::open(Choice choice)
{
    // Choice and session are set first because viewOnlyNotice reads both.
    choice_ = choice;
    session_ = login();
    if (const QString notice = viewOnlyNotice(); !notice.isEmpty())
        Prompt::instance().message(windowTitle(), notice, PromptButtons::Ok, PromptIcon::Information);
    accept();
}

} // namespace harlo
