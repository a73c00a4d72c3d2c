#pragma once

#include "AcquisitionServices.h"
#include "StartUpWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace harlo {

struct AppState;
struct FrameServices;

// Start-up: brings the program from nothing to the shown main window.
class ModMain final : public RunModeSelector {
public:
    using MainWindowFactory = std::function<std::unique_ptr<StartUpWindow>()>;

    ModMain(AppState& state, FrameServices& services, MainWindowFactory createMainWindow);

    // Runs the start-up steps in order; ends the program (ProgramEnd) where
    // start-up stops.
    void Main();

    // BackupDir from the redirect file of the brand; empty when there is none.
    void ReadBackupDir();

    int32_t SelectRunMode(std::optional<int32_t> lastOperParam2) override;

    // Elements 1 to n - 4 of a byte array (elements[0] is element 1), each
    // byte one character, zero bytes included.
    static std::string BytesToString(std::span<const uint8_t> elements, int16_t n);

    StartUpWindow* mainWindow() const { return mainWindow_.get(); }

private:
    void loadDefaults();
    void setRawDataSwitch();
    void openDatabase();
    void requireCardFile();
    void loadCalibration();
    void setCaptions();

    AppState& state_;
    FrameServices& services_;
    MainWindowFactory createMainWindow_;
    std::unique_ptr<StartUpWindow> mainWindow_;
};

} // namespace harlo
