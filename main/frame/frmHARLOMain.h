#pragma once

#include "MenuCommands.h"
#include "MenuModel.h"
#include "StartUpWindow.h"

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QAction;
class QMdiArea;

namespace harlo {

struct AppState;
struct FrameServices;
class MenuBarBinding;
class ScreenInfo;
class StatusPanels;
class frmDebug;

// The program's one top-level window: the frame of the setup form, the test
// windows and the tool windows, with the menus, the status bar and the timer
// that drives an unattended run. Its load decides how the run goes; closing
// it ends the program.
class frmHARLOMain final : public QMainWindow, public StartUpWindow, private MenuCommandsHost {
    Q_OBJECT
public:
    // commandLine: the whole command line, a setup file when not empty, as
    // the bytes of its name.
    frmHARLOMain(AppState& state, FrameServices& services, const ScreenInfo& screen, std::string commandLine);
    ~frmHARLOMain() override;

    // Start-up's uses: each loads the window first when needed.
    void setCaption(const std::string& caption) override;
    void showWindow() override;
    bool loaded() const { return loaded_; }

    // What the other parts of the program use.
    StatusPanels* sbStatusBar() const { return statusBar_; }
    QMdiArea* mdiArea() const { return mdiArea_; }
    MenuModel& menus() { return menus_; }
    QAction* menuAction(const std::string& name) const;
    QTimer& Timer1() { return timer1_; }
    frmDebug& debugMonitor();
    void UpdateUIState(std::string_view event);
    void DisplayFreqClicked(int16_t index);
    // File > Close, also for a test window that the operator closes.
    void closeTest();

    // The test status window, not modal: opened, or brought to the front.
    void show_status_window() override;

    // One command-file step of an unattended run.
    void Timer1_Timer();

    // How closing the window ends the running program; tests replace it.
    void setProgramEnd(std::function<void(int exitCode)> end) { endProgram_ = std::move(end); }
    // Closes the window as the operator does, with no further command-file
    // step; when it closes, the program ends with `exitCode`.
    void closeProgram(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ensureLoaded();
    void Form_Load();
    // Runs one part of the load; where it fails, tells what it left undone
    // (`notDone`) and why, and is false.
    bool loadPart(const QString& notDone, const std::function<void()>& steps);
    // False when the setup file was not loaded.
    bool applyCommandLine();
    void screenCheck();
    void showRunModeAndSettings();
    void showDebugMonitor();
    void guarded(const std::function<void()>& action);

    void showAboutBox() override;
    void closeMainWindow() override;
    std::string caption() const override;

    AppState& state_;
    FrameServices& services_;
    const ScreenInfo& screen_;
    const std::string commandLine_;
    MenuModel menus_;
    MenuCommands menuCommands_;
    QMdiArea* mdiArea_ = nullptr;
    StatusPanels* statusBar_ = nullptr;
    MenuBarBinding* menuBar_ = nullptr;
    frmDebug* debug_ = nullptr;
    QTimer timer1_;
    bool loaded_ = false;
    std::function<void(int)> endProgram_;
    int exitCode_ = 0;
};

} // namespace harlo
