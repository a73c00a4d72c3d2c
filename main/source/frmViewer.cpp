/*
 * Shows the link's traced lines in a list and lets the operator copy, clear or save them. attach()
 * gives the link a target that calls ensure() for each line, so a line that arrives without a
 * window makes one, and making one sets both trace flags on the link. The View menu and the Close
 * button change the same flags. Saving runs from saveFromMenu() through AskTraceFileName() to
 * SaveTrace(), which hands the lines to CommandTrace.
 */
#include "frmViewer.h"

#include "Clock.h"
#include "Prompt.h"
#include "ScreenUnits.h"
#include "SourceLink.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

namespace harlo {
namespace {

// The one pointer shared by existing() and ensure(). A QPointer turns null by itself when the
// window is deleted, whether by its own close or by a delete elsewhere, so neither method hands
// out a dead window.
QPointer<frmViewer>& theWindow()
{
    static QPointer<frmViewer> window;
    return window;
}

QAction* addItem(QMenu* menu, const char* name, const QString& caption, QKeySequence shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

void errorBox(const QString& description)
{
    Prompt::instance().message(QString(), QStringLiteral("Error ") + description + QStringLiteral(": ") + description);
}

} // namespace

// All sizes are in twips. A window of 4800 by 6000 with a button 1200 wide gives a list of 4560 by
// 4860 and puts the button at 1800, 4890. At a height of 1140 the list would have no height left,
// so listHeight stays empty and the caller keeps the old one.
ViewerLayout viewerLayout(int windowWidth, int windowHeight, int buttonWidth)
{
    ViewerLayout layout {};
    if (windowHeight > 1140)
        layout.listHeight = windowHeight - 1140;
    layout.listWidth = windowWidth - 240;
    layout.buttonTop = windowHeight - 1110;
    layout.buttonLeft = (windowWidth - buttonWidth) / 2;
    return layout;
}

frmViewer* frmViewer::existing() { return theWindow().data(); }

frmViewer& frmViewer::ensure(SourceLink& link)
{
    if (!theWindow())
        theWindow() = new frmViewer(link);
    return *theWindow();
}

void frmViewer::attach(SourceLink& link)
{
    // The window is looked up again for each line instead of being held in the lambda, as it may
    // have been deleted since the line before. The link is held by reference and must outlive the
    // target.
    link.setTraceTarget([&link](const QString& line) { ensure(link).addLine(line); });
}

frmViewer::frmViewer(SourceLink& link)
    : QWidget(nullptr), link_(link), menuBar_(new QMenuBar(this)), lstCommands_(new QListWidget(this)),
      cmdClose_(new QPushButton(QStringLiteral("&Close"), this))
{
    setObjectName(QStringLiteral("frmViewer"));
    setWindowTitle(QStringLiteral("Command Viewer"));
    // A close deletes the window, and with it the lines and the last file name. Pointers from
    // existing() must not be kept across a close.
    setAttribute(Qt::WA_DeleteOnClose);
    lstCommands_->setObjectName(QStringLiteral("lstCommands"));
    lstCommands_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose_, &QPushButton::clicked, this, &frmViewer::closeAndStopTracing);
    buildMenus();
    placeOnScreen();
    // Opening the window is what switches tracing on.
    lstCommands_->clear();
    link_.TraceCommands = true;
    link_.TraceResponses = true;
}

void frmViewer::buildMenus()
{
    QMenu* file = menuBar_->addMenu(QStringLiteral("&File"));
    connect(addItem(file, "mnuFSave", QStringLiteral("Save &All"), QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, [this] { saveFromMenu(CommandTrace::SaveMode::All); });
    connect(addItem(file, "mnuFSOutput", QStringLiteral("&Save Commands")), &QAction::triggered, this,
            [this] { saveFromMenu(CommandTrace::SaveMode::Commands); });
    connect(addItem(file, "mnuFSResponses", QStringLiteral("Save &Responses")), &QAction::triggered, this,
            [this] { saveFromMenu(CommandTrace::SaveMode::Responses); });
    file->addSeparator();
    // This item closes the window without touching the trace flags, unlike the Close button, which
    // goes through closeAndStopTracing().
    connect(addItem(file, "mnuFExit", QStringLiteral("&Close")), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar_->addMenu(QStringLiteral("&Edit"));
    connect(addItem(edit, "mnuECopy", QStringLiteral("&Copy Selection"), QKeySequence(Qt::CTRL | Qt::Key_C)),
            &QAction::triggered, this, &frmViewer::copySelection);
    connect(addItem(edit, "mnuEClear", QStringLiteral("Cl&ear All"), QKeySequence(Qt::CTRL | Qt::Key_Z)),
            &QAction::triggered, lstCommands_, &QListWidget::clear);

    QMenu* view = menuBar_->addMenu(QStringLiteral("&View"));
    mnuVCommands_ = addItem(view, "mnuVCommands", QStringLiteral("Show &Commands"));
    mnuVResponse_ = addItem(view, "mnuVResponse", QStringLiteral("Show &Response"));
    // Checked before toggled is connected, so these calls do not write to the link; the
    // constructor sets the flags to the matching true afterwards.
    for (QAction* item : {mnuVCommands_, mnuVResponse_}) {
        item->setCheckable(true);
        item->setChecked(true);
    }
    connect(mnuVCommands_, &QAction::toggled, this, [this](bool on) { link_.TraceCommands = on; });
    connect(mnuVResponse_, &QAction::toggled, this, [this](bool on) { link_.TraceResponses = on; });
}

// Puts the window against the right edge of the primary screen, from the top down, 4800 twips
// wide. The height is the screen's less 400 twips but at least 2400, and a screen of 1024 by 768
// pixels is assumed when there is none.
void frmViewer::placeOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int width = twipsToPixels(4800);
    const int height = std::max(area.height() - twipsToPixels(400), twipsToPixels(2400));
    setGeometry(area.x() + area.width() - width, area.y(), width, height);
}

// The children have no layout and are placed here by hand: pixels become twips for viewerLayout(),
// and its results become pixels again. A minimized window is skipped, so its passing size does not
// disturb the list.
void frmViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    const int top = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), top);
    const ViewerLayout layout =
        viewerLayout(pixelsToTwips(width()), pixelsToTwips(height()), pixelsToTwips(cmdClose_->width()));
    // An empty listHeight means the window is too low for the formula, and the list keeps its
    // present height.
    const int listHeight = layout.listHeight ? twipsToPixels(*layout.listHeight) : lstCommands_->height();
    lstCommands_->setGeometry(twipsToPixels(120), top, twipsToPixels(layout.listWidth), listHeight);
    cmdClose_->move(twipsToPixels(layout.buttonLeft), twipsToPixels(layout.buttonTop));
}

void frmViewer::addLine(const QString& line)
{
    lstCommands_->addItem(line);
    // Drops what the operator had selected, so that the new line alone ends up selected; making it
    // the current row also scrolls to it. With five lines the last row is 4.
    lstCommands_->clearSelection();
    lstCommands_->setCurrentRow(lstCommands_->count() - 1);
    lstCommands_->update();
}

QStringList frmViewer::lines() const
{
    QStringList all;
    for (int row = 0; row < lstCommands_->count(); ++row)
        all << lstCommands_->item(row)->text();
    return all;
}

void frmViewer::copySelection()
{
    QStringList selected;
    // Walks the rows instead of asking for selectedItems(), whose order is not promised to be that
    // of the list. With nothing to copy the clipboard keeps what it had.
    for (int row = 0; row < lstCommands_->count(); ++row)
        if (lstCommands_->item(row)->isSelected())
            selected << lstCommands_->item(row)->text();
    const QString text = CommandTrace::copyText(selected);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void frmViewer::closeAndStopTracing()
{
    mnuVCommands_->setChecked(false);
    mnuVResponse_->setChecked(false);
    // Set here as well, because an item that was already unchecked emits no toggled and so would
    // not write its flag. This comes before close(), which leads to the deletion of the window.
    link_.TraceCommands = false;
    link_.TraceResponses = false;
    close();
}

// fileName is the suggestion on entry and the choice on return. A cancel leaves it alone, but a No
// to overwriting returns false with the new name already in it, so callers should pass a copy.
bool frmViewer::AskTraceFileName(QString& fileName)
{
    const QString start = fileName.isEmpty() ? QStringLiteral("*.txt") : fileName;
    const QString chosen =
        Prompt::instance().saveFileName(QStringLiteral("Save Command Trace As ..."), start, CommandTrace::fileFilter());
    if (chosen.isEmpty())
        return false;
    // The extension comes before the test for an existing file, so the question is asked about the
    // name that will really be written.
    fileName = CommandTrace::withTextExtension(chosen);
    if (!QFileInfo::exists(fileName))
        return true;
    const PromptAnswer answer = Prompt::instance().message(
        QString(), fileName + QStringLiteral(" already exists. Do you want to overwrite this file?"),
        PromptButtons::YesNo, PromptIcon::Question);
    return answer == PromptAnswer::Yes;
}

void frmViewer::SaveTrace(const QString& fileName, CommandTrace::SaveMode mode)
{
    // The time comes from the installed Clock, so a test's clock also decides the time given to
    // the saved trace.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        Clock::instance().now().time_since_epoch());
    if (const auto error = CommandTrace::save(fileName, lines(), mode, QDateTime::fromMSecsSinceEpoch(now.count())))
        errorBox(*error);
}

void frmViewer::saveFromMenu(CommandTrace::SaveMode mode)
{
    // Works on a copy, so a cancelled or refused save leaves the remembered name as it was.
    QString fileName = lastFileName_;
    if (!AskTraceFileName(fileName))
        return;
    SaveTrace(fileName, mode);
    lastFileName_ = fileName;
}

} // namespace harlo
