/*
 * Builds the report window from a label and two buttons and keeps them in step with its
 * ReportWindowModel. Clicks go to the model, and the model's observer calls reshow, which copies
 * the state back into the widgets. Generation runs inside the call to GeneratReport, so reshow has
 * to repaint by itself between the steps.
 */
#include "frmReport.h"

#include "AppState.h"
#include "EventPump.h"
#include "Paths.h"
#include "PictureFile.h"
#include "ScreenUnits.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace harlo {
namespace {

// Layout values are in twips, 1440 to the inch: at 96 dpi a left edge of 360 is pixel 24.
QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect geometry)
{
    auto* created = new QPushButton(QString::fromLatin1(caption), parent);
    created->setObjectName(QString::fromLatin1(name));
    created->setGeometry(geometry);
    // Buttons start disabled; reshow enables them once the model allows viewing. The parent widget
    // owns them.
    created->setEnabled(false);
    return created;
}

} // namespace

frmReport::frmReport(AppState& app, MenuModel& menus, ReportSteps& steps, ProcessLauncher& launcher,
                     int32_t testNumber, ReportTestWindow& testWindow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      model_(app, menus, steps, launcher, testNumber, testWindow)
{
    setObjectName(QStringLiteral("frmReport"));
    // Qt deletes the window after an accepted close, so it must be created with new, and its
    // pointer must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(ReportWindowModel::Caption));
    setFixedSize(twipsToPixels(5880), twipsToPixels(2295));

    lblWait_ = new QLabel(this);
    lblWait_->setObjectName(QStringLiteral("lblWait"));
    lblWait_->setGeometry(twipsRect(360, 165, 5175, 1095));
    lblWait_->setWordWrap(true);
    lblWait_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdViewMS_ = button(this, "cmdViewMS", "View Report", twipsRect(240, 1560, 2600, 520));
    cmdViewOO_ = button(this, "cmdViewOO", "View Report with LibreOffice", twipsRect(3000, 1560, 2600, 520));
    connect(cmdViewMS_, &QPushButton::clicked, this, [this] { model_.viewMS(); });
    connect(cmdViewOO_, &QPushButton::clicked, this, [this] { model_.viewOO(); });

    showIcon(app.defaults.HelpFileName);
    model_.setObserver([this] { reshow(); });
    // The model set its first label before it had an observer, so this call is what brings that
    // text into the window.
    reshow();
}

void frmReport::GeneratReport()
{
    // The window must be visible before the model starts, or the first label would go unseen while
    // the input file is prepared.
    show();
    raise();
    EventPump::instance().pump();
    model_.GeneratReport();
}

void frmReport::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar arrives here without the model knowing, so it is told now. When
    // the model closed first, this call does nothing.
    model_.close();
    event->accept();
}

// A picture that cannot be read leaves the window's own icon.
void frmReport::showIcon(std::string_view helpFileName)
{
    const std::optional<std::string_view> file = ReportWindowModel::iconFile(helpFileName);
    if (!file)
        return;
    const QPixmap picture = readPicture(Paths::inProgram(*file));
    if (!picture.isNull())
        setWindowIcon(QIcon(picture));
}

// Each text is on screen before the work it announces starts; a closed
// model takes the window with it.
void frmReport::reshow()
{
    lblWait_->setText(QString::fromStdString(model_.label()));
    cmdViewMS_->setEnabled(model_.viewMSEnabled());
    cmdViewOO_->setEnabled(model_.viewOOEnabled());
    if (model_.closed()) {
        // This leads to closeEvent, where the model is already closed. The return skips the
        // repaint and the pump for a window that is going away.
        QWidget::close();
        return;
    }
    // Unlike update, repaint draws at once and does not wait for the event loop.
    lblWait_->repaint();
    EventPump::instance().pump();
}

} // namespace harlo
