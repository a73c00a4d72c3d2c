#pragma once

#include "CommandTrace.h"

#include <QAction>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace harlo {

class SourceLink;

// The "Command Viewer": every command sent to the source and every reply
// ("->" and the reply), in order. Opening it switches tracing on; its Close
// button switches it off. There is one window per run, made when it is
// first needed (hidden when the link makes it), and closing it discards its
// lines.
class frmViewer final : public QWidget {
    Q_OBJECT
public:
    // The window if it exists.
    static frmViewer* existing();
    // The window, made hidden when it does not exist.
    static frmViewer& ensure(SourceLink& link);
    // Sends the link's traced lines to the window.
    static void attach(SourceLink& link);

    // Adds a line at the end, selects it and shows it.
    void addLine(const QString& line);
    QStringList lines() const;

    // Asks for the file to save to; false when the operator cancels or will
    // not overwrite.
    bool AskTraceFileName(QString& fileName);
    void SaveTrace(const QString& fileName, CommandTrace::SaveMode mode);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit frmViewer(SourceLink& link);
    void buildMenus();
    void placeOnScreen();
    void saveFromMenu(CommandTrace::SaveMode mode);
    void copySelection();
    void closeAndStopTracing();

    SourceLink& link_;
    QMenuBar* menuBar_;
    QListWidget* lstCommands_;
    QPushButton* cmdClose_;
    QAction* mnuVCommands_ = nullptr;
    QAction* mnuVResponse_ = nullptr;
    QString lastFileName_;
};

// Where the list and the Close button go in a window of the given size in
// twips: the list keeps its height in a window of 1140 twips or less.
struct ViewerLayout {
    int listWidth;
    std::optional<int> listHeight;
    int buttonLeft;
    int buttonTop;
};
ViewerLayout viewerLayout(int windowWidth, int windowHeight, int buttonWidth);

} // namespace harlo
