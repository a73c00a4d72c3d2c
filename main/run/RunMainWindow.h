#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace harlo {

// The option menus of the main window whose check marks the test run reads.
enum class RunMenu {
    AutoOnAndOff,      // mnuP2 "Auto on and off"
    AutoOnManualOff,   // mnuP3 "Auto on but manual off"
    NewReference,      // mnuNewRef "Get a new reference for each test"
    AsciiFiles,        // mnuASCII "Generate ASCII files at the end of test"
    ShowBanner         // mnuShowBanner "Show banner at the end of test"
};

// What the state machine and the end of a test use of the main window and
// the machine beyond what the run's host shows: the menus and File > Close,
// the one-shot Timer1 of command-file runs, the status and banner windows,
// the operator's messages, the test number window and the start of another
// program.
class RunMainWindow {
public:
    virtual ~RunMainWindow() = default;

    virtual bool menuChecked(RunMenu menu) = 0;
    // The main window's menus after a change of the test state.
    virtual void UpdateUIState(const std::string& state) = 0;
    // Whether a test's results are there to report.
    virtual bool HasTestData() = 0;
    // Timer1: its one-shot handler runs the next command group.
    virtual void enableTimer1() = 0;
    // The status window's texts, when it is open.
    virtual void refreshStatusWindow() = 0;
    virtual void beep() = 0;
    // The completion banner, modal.
    virtual void showBanner() = 0;
    // Starts a program without waiting for it; false when it did not start.
    virtual bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments) = 0;
    // A message for the operator, who confirms it.
    virtual void showMessage(const std::string& text) = 0;
    // File > Close: the test is closed and its windows unloaded, and the
    // menus offer a new test again.
    virtual void closeTest() = 0;
    // The main window closed as the operator closes it, its windows
    // unloading first, and the program ends with `exitCode`.
    virtual void closeProgram(int exitCode) = 0;

    // The test number window: whether the operator has answered it in this
    // run, and opening it (not modal).
    virtual bool testNumberAsked() = 0;
    virtual void openTestNumberWindow() = 0;
};

} // namespace harlo
