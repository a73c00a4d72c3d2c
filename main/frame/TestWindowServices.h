#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace harlo {

enum class TestWindowKind { Harmonics, Flicker };
enum class SummaryGrid { CurrentHarmonics, VoltageHarmonics, Parameters };

// The test whose report the test window's Report makes: how it ended
// (`TestStatus`) and whether it has results a report can be made of (Report
// is offered only then).
struct ReportedTest {
    int32_t status = 0;
    bool hasResults = false;
};

// Why no test has a report to make where the records in hand are those of
// a run that measured the fixed reference values and no test was kept
// beside them: accepting a setup, the same one too, leaves none.
inline constexpr const char* OnlyMeasuredText = "the last run only measured the fixed reference values, and no test "
                                                "since the setup was taken over has results to report";

// What the frame needs of the test windows and the result displays.
class TestWindowServices {
public:
    virtual ~TestWindowServices() = default;
    // One command-file step of the window: sends the next group of
    // commands.lst to the source and presses Start, or ends the program.
    virtual void start_click(TestWindowKind window) = 0;
    // Point count of the harmonics window's two history charts.
    virtual void setHistoryChartPoints(int points) = 0;
    // Copy Top or Bottom Graph: each shown chart of the window's top or
    // bottom group copied to the clipboard in turn.
    virtual void copyCharts(TestWindowKind window, bool topCharts) = 0;
    // Sets the grid window's record source and shows it, not modal.
    virtual void showSummaryGrid(SummaryGrid grid, const std::string& recordSource) = 0;
    // The test status window, not modal: opened, or brought to the front.
    virtual void showStatusWindow() = 0;
    // The test whose report the test window's Report makes: the test the
    // run ended last or, while a measuring run's records are in hand, the
    // test kept before that run; none where no test was kept.
    virtual std::optional<ReportedTest> reportedTest() = 0;

    // The accepted setup's test: the window loaded afresh and the test
    // prepared in it ("Ini"); shown maximised with its caption; unloaded
    // (unless its test is running).
    virtual void prepareTest(TestWindowKind window) = 0;
    virtual void showTestWindow(TestWindowKind window, const std::string& caption) = 0;
    virtual void unloadTestWindow(TestWindowKind window) = 0;

    // What the setup's acceptance asks of the test run: the flag of fixed
    // reference values in hand; the operator's instruction window of the
    // inrush and 24 x dmax tests (no caption keeps the window's own), and
    // its unloading; and the test number window, which "Ini" opened when the
    // database holds no test number yet: whether it still waits for its
    // answer, and bringing it to the front.
    virtual void setFixedValuesAccepted(bool accepted) = 0;
    virtual void showInstructionWindow(const std::optional<std::string>& caption, const std::string& text) = 0;
    virtual void unloadInstructionWindow() = 0;
    virtual bool testNumberRequested() = 0;
    virtual void showTestNumberWindow() = 0;
};

} // namespace harlo
