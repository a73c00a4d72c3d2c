#pragma once

#include "TestWindowServices.h"

#include <cstdint>
#include <optional>
#include <string>

namespace harlo {

// What accepting a setup needs of the main window, the test-run control,
// the test windows and the source link.
class AcceptanceServices {
public:
    virtual ~AcceptanceServices() = default;

    // The main window's display-rate choice: -1 shows every window and
    // disables the menu, 0 shows every window and enables it.
    virtual void DisplayFreqClicked(int16_t index) = 0;

    // Unloads the test window when it is loaded.
    virtual void unloadTestWindow(TestWindowKind window) = 0;
    // Makes the window the test window and prepares the test in it: the
    // test-run control's state "Ini".
    virtual void prepareTest(TestWindowKind window) = 0;
    // Shows the window modeless and maximised with the caption; the
    // harmonics window names its readings "Win. Result" and " Source Qual.".
    virtual void showTestWindow(TestWindowKind window, const std::string& caption) = 0;
    // Shows the flicker window's readings 7 and 8 with empty values, for the
    // inrush current test.
    virtual void showInrushReadings() = 0;
    // The operator instruction window of the inrush and 24 x dmax tests,
    // shown modeless below the main window's top-left corner; no caption
    // keeps the window's own.
    virtual void showInstructionWindow(const std::optional<std::string>& caption, const std::string& text) = 0;

    // The test-run control's flag of fixed reference values in hand.
    virtual void setFixedValuesAccepted(bool accepted) = 0;
    // True while the test number window waits for the highest test number.
    virtual bool testNumberRequested() = 0;
    virtual void showTestNumberWindow() = 0;

    // True when the identified source is one of the models that need the
    // compensation mode.
    virtual bool sourceNeedsCompensation() = 0;
};

} // namespace harlo
