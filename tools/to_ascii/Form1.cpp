/*
 * Shows a ConverterModel as a window and passes the operator's actions to it. Clicks and the check
 * box call the model; the model calls back through its changed hook, and showModel then copies its
 * state into the widgets. The rules stay in the model, so no slot here enables a button or sets
 * the label itself.
 */
#include "Form1.h"

#include "EventPump.h"
#include "NamedButton.h"
#include "Paths.h"
#include "ProgramEnd.h"
#include "Prompt.h"
#include "ShownFileName.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace harlo {
// The changed hook reaches widgets that are created only after model_; this works because the
// model's constructor merely stores its hooks and calls none.
Form1::Form1(ReplayLibrary& library, QWidget* parent)
    : QWidget(parent),
      model_(library, ConverterModel::Hooks{[this] { showModel(); }, [] { EventPump::instance().pump(); },
                                            [] { QApplication::beep(); }}),
      Command1(namedButton(this, "Command1", "convert to ascii files")),
      Command2(namedButton(this, "Command2", "select a data file")),
      Command3(namedButton(this, "Command3", "Cancel conversion and exit")),
      chkIncludeV(new QCheckBox(QStringLiteral("Included Voltage"), this)),
      Label1(new QLabel(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(ConverterModel::Caption));
    chkIncludeV->setObjectName(QStringLiteral("chkIncludeV"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumHeight(48);
    // Shows the label's text literally, where Qt would otherwise guess whether it is rich text.
    Label1->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Command2);
    layout->addWidget(chkIncludeV);
    layout->addWidget(Command1);
    layout->addWidget(Label1);
    layout->addWidget(Command3);
    resize(360, 240);

    connect(Command2, &QPushButton::clicked, this, &Form1::selectFile);
    connect(Command1, &QPushButton::clicked, this, [this] { model_.convertClicked(); });
    // The box starts unchecked and the model's flag starts false, so passing on the changes is
    // enough to keep them equal.
    connect(chkIncludeV, &QCheckBox::toggled, this, [this](bool on) { model_.setIncludeVoltage(on); });
    // Ends at once, mid-conversion too: the files written so far stay.
    connect(Command3, &QPushButton::clicked, this, [] { ProgramEnd::now(ExitNormal); });
    // No hook has run yet, so the model's first state has to be shown by hand.
    showModel();
}

void Form1::selectFile()
{
    const QString name =
        Prompt::instance().openFileName(QStringLiteral("select a data file"),
                                        QString::fromStdString(Paths::inProgram(Paths::DataFilesFolder).string()),
                                        QStringLiteral("HARLO data files (*.harlo_data)"));
    // A cancelled dialog's empty name is left to the model, which then keeps the file chosen
    // before.
    model_.fileSelected(fileShownAs(name).string());
}

void Form1::showModel()
{
    Command1->setEnabled(model_.command1Enabled());
    Command2->setEnabled(model_.command2Enabled());
    Label1->setVisible(model_.labelVisible());
    Label1->setAlignment(model_.labelCentred() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // The completion text carries CR LF; the replacement works on a copy, so the model's label
    // keeps it.
    Label1->setText(QString::fromStdString(model_.label()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

} // namespace harlo
