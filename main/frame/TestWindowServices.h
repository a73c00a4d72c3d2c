#pragma once

#include <string>

namespace harlo {

enum class TestWindowKind { Harmonics, Flicker };
enum class SummaryGrid { CurrentHarmonics, VoltageHarmonics, Parameters };

// What the frame needs of the test windows and the result displays.
class TestWindowServices {
public:
    virtual ~TestWindowServices() = default;
    // One command-file step of the window: sends the next group of
    // commands.lst to the source and presses Start, or ends the program.
    virtual void start_click(TestWindowKind window) = 0;
    // Point count of the harmonics window's two history charts.
    virtual void setHistoryChartPoints(int points) = 0;
    // Sets the grid window's record source and shows it, not modal.
    virtual void showSummaryGrid(SummaryGrid grid, const std::string& recordSource) = 0;

    // The accepted setup's test: the window loaded afresh and the test
    // prepared in it ("Ini"); shown maximised with its caption; unloaded
    // (unless its test is running).
    virtual void prepareTest(TestWindowKind window) = 0;
    virtual void showTestWindow(TestWindowKind window, const std::string& caption) = 0;
    virtual void unloadTestWindow(TestWindowKind window) = 0;
};

} // namespace harlo
