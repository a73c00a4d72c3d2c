/*
 * Shows the state of a ReportWordModel and passes clicks, the chosen file and timer ticks to it.
 * The model answers through three hooks: redraw, pump events and close. The decisions lie in the
 * model; showModel() copies its state to the widgets.
 */
#include "Report.h"

#include "EventPump.h"
#include "NamedButton.h"
#include "Paths.h"
#include "Prompt.h"
#include "ShownFileName.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace harlo {
// The hooks capture this before the buttons, label and timer exist, so the model must not call
// them while it is being constructed.
Report::Report(QWidget* parent)
    : QWidget(parent),
      model_(ReportWordModel::Hooks{[this] { showModel(); }, [] { EventPump::instance().pump(); },
                                    [this] { close(); }}),
      Command1(namedButton(this, "Command1", "generate report")),
      Command2(namedButton(this, "Command2", "select a report file")),
      Label1(new QLabel(this)),
      Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("Report"));
    setWindowTitle(QString::fromLatin1(ReportWordModel::Caption));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumHeight(48);
    Label1->setWordWrap(true);
    // Keeps angle brackets in a message or file name from being read as markup.
    Label1->setTextFormat(Qt::PlainText);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One tick a second; showModel() starts the timer.
    Timer1->setInterval(1000);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Command2);
    layout->addWidget(Command1);
    layout->addWidget(Label1);
    resize(480, 170);

    connect(Command2, &QPushButton::clicked, this, &Report::selectFile);
    connect(Command1, &QPushButton::clicked, this, [this] { model_.generateClicked(); });
    connect(Timer1, &QTimer::timeout, this, [this] { model_.tick(); });
    showModel();
}

void Report::selectFile()
{
    const QString name = Prompt::instance().openFileName(
        QString::fromLatin1(ReportWordModel::DialogTitle),
        QString::fromStdString(Paths::inProgram(Paths::ReportFolder).string()),
        QString::fromLatin1(ReportWordModel::ReportFileFilter));
    model_.fileSelected(fileShownAs(name).string());
}

void Report::showModel()
{
    Command1->setEnabled(model_.command1Enabled());
    Command2->setEnabled(model_.command2Enabled());
    Label1->setText(QString::fromStdString(model_.label()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Acts on a change alone: start() on a running QTimer begins its second again, so repeated
    // redraws would hold back the tick.
    if (model_.countdownRunning() != Timer1->isActive())
        model_.countdownRunning() ? Timer1->start() : Timer1->stop();
}

} // namespace harlo
