#pragma once

#include "TestWindowServices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harlo {

// What the test setup needs of the main window and of the acquisition, the
// test-run control, the test windows and the source link.
class SetupNeighbours {
public:
    virtual ~SetupNeighbours() = default;

    // ---- Main window.
    // The display-rate choice: -1 shows every window and disables the menu,
    // 0 shows every window and enables it.
    virtual void DisplayFreqClicked(int16_t index) = 0;
    virtual void UpdateUIState(std::string_view event) = 0;
    virtual void setMenuEnabled(std::string_view menu, bool enabled) = 0;
    // The help topic of a context number.
    virtual void showHelp(int32_t context) = 0;
    // Starts a program of the system by its name, from the program's own
    // folder; false (after telling the operator) when it cannot start.
    virtual bool startProgram(const std::string& name) = 0;

    // ---- Acquisition: the card family code (0 without a card), and whether
    // the card measures three phases.
    virtual int16_t CardCode() = 0;
    virtual bool ThreePhaseSystem() = 0;
    // Why the card cannot acquire the program's setup in windows the
    // analysis takes, as a message for the operator; nothing when it can.
    virtual std::optional<std::string> acquisitionRefusal() = 0;

    // ---- Test windows.
    // Unloads the test window when it is loaded.
    virtual void unloadTestWindow(TestWindowKind window) = 0;
    // Shows the window modeless and maximised with the caption; the
    // harmonics window names its readings "Win. Result" and " Source Qual.".
    virtual void showTestWindow(TestWindowKind window, const std::string& caption) = 0;
    // Shows the flicker window's readings 7 and 8 with empty values, for the
    // inrush current test.
    virtual void showInrushReadings() = 0;
    // Copies the visible top or bottom charts of the window, one after the
    // other, to the clipboard.
    virtual void copyCharts(TestWindowKind window, bool topCharts) = 0;

    // ---- Test-run control.
    // Makes the window the test window and prepares the test in it: state
    // "Ini".
    virtual void prepareTest(TestWindowKind window) = 0;
    // The operator instruction window of the inrush and 24 x dmax tests,
    // shown modeless below the main window's top-left corner; no caption
    // keeps the window's own.
    virtual void showInstructionWindow(const std::optional<std::string>& caption, const std::string& text) = 0;
    virtual void unloadInstructionWindow() = 0;
    // The flag of fixed reference values in hand.
    virtual void setFixedValuesAccepted(bool accepted) = 0;
    // True while the test number window waits for the highest test number.
    virtual bool testNumberRequested() = 0;
    virtual void showTestNumberWindow() = 0;

    // ---- Source link.
    // The source's output counts as off: the test windows are closed.
    virtual void clearPowerIsOn() = 0;
    // True when the identified source is one of the models that need the
    // compensation mode.
    virtual bool sourceNeedsCompensation() = 0;
    // The link the identify scan and the source link open: 1 RS232, 2 GPIB,
    // 3 LAN.
    virtual int16_t InterfaceType() = 0;
    virtual void setInterfaceType(int16_t type) = 0;
    // Scans the link for the source of the chosen family and interface (the
    // index of the additional setup's source option) at the nominal voltage
    // and frequency texts; its identification, or an empty text when none
    // answered. An identified source counts as verified for the next test.
    virtual std::string identifySource(int16_t sourceChoice, const std::string& voltage,
                                       const std::string& frequency) = 0;
    // Why the last identifySource found no source: the link it tried (the
    // address or port) and what failed there; empty when it cannot tell.
    virtual std::string sourceScanProblem() { return {}; }
    // The serial port and baud rate of the link, which the scan changes when
    // it finds the source elsewhere.
    virtual void setSerialLink(int16_t port, int32_t baud) = 0;
    virtual void serialLink(int16_t& port, int32_t& baud) = 0;
    // The link settings in the settings store changed: the link takes them,
    // and a connection to an address no longer set is closed.
    virtual void linkSettingsChanged() = 0;
    // Shows the bus trace window.
    virtual void viewBus() = 0;
};

} // namespace harlo
