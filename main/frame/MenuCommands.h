#pragma once

#include "HELPAPI.h"
#include "TestWindowServices.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace harlo {

struct AppState;
struct FrameServices;
class MenuModel;

// What the menu commands need of the main window itself.
class MenuCommandsHost {
public:
    virtual ~MenuCommandsHost() = default;
    virtual void showAboutBox() = 0;
    virtual void closeMainWindow() = 0;
    virtual void show_status_window() = 0;
    virtual std::string caption() const = 0;
};

// The actions of the main menu. Most hand over to the command layer or open a
// window; the Options entries keep the display and recall settings that the
// test windows, the charts and the replay read.
class MenuCommands {
public:
    MenuCommands(AppState& state, MenuModel& menus, FrameServices& services, MenuCommandsHost& host);

    // Runs the action of the entry with the given control name.
    void click(std::string_view name);

    // index >= 0 chooses a display rate and enables the menu; index < 0 sets
    // 1 and disables the menu (a test that shows every window).
    void DisplayFreqClicked(int16_t index);

    // File > Close: the setup form and the test windows unloaded, the
    // source's impedance and identification reset for the next test.
    void closeTest();

private:
    void clickElement(std::string_view array, int index);
    void openDataFile();
    void openSetupFile();
    void saveTestSetup();
    void saveTestData();
    void saveTestDataAs();
    std::optional<std::filesystem::path> currentReport();
    QString whyNoReport(const std::optional<ReportedTest>& test) const;
    void openReport();
    void printReport();
    void showHelp(bool index);

    AppState& state_;
    MenuModel& menus_;
    FrameServices& services_;
    MenuCommandsHost& host_;
    HELPAPI help_;
};

} // namespace harlo
