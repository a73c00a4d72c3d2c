#include "ReplayLoops.h"

#include "AppState.h"
#include "Clock.h"
#include "EventPump.h"
#include "FlickerStatusText.h"
#include "NumberText.h"
#include "ReplayEnd.h"
#include "TimeOfDay.h"
#include "harlo_zarnl_api.h"

#include <algorithm>
#include <cmath>

namespace harlo {
namespace {

constexpr int PanelStatus = 1;
constexpr int PanelClass = 2;
constexpr int16_t ClassDDisplayCycles = 16;
// How long one wait between displayed windows sleeps before it lets events
// run again.
constexpr uint32_t PaceStepMs = 10;

bool displayed(int32_t windowNumber, int16_t DisplayRate)
{
    return DisplayRate > 0 && windowNumber % DisplayRate == 0;
}

} // namespace

void ReplayLoops::replay_harmonics()
{
    AppState& app = run_.app;
    AnalysisRecords& records = run_.records();
    while (app.TestStatus == 5) {
        if (const int32_t result = run_.library.harlo_replay(records); result != 0) {
            app.TestStatus = 6;
            if (records.output.window_no > 0) {
                run_.host.display_data();
                run_.host.display_plots();
            }
            states_.set_test_state("Completed");
            showEndOfFile(result);
            continue;
        }
        ++run_.state.WindowsReplayed;
        const uint32_t passStart = run_.clock.tickCount();
        if (keepHarmonicsWindow(records.stats.failure_code))
            run_.rings().keepHarmonics(records, app.RecallSize);
        const int32_t WindowCounter = records.waves.history.window;
        if (WindowCounter == 1)
            takeStartTime();
        noteTimeStamp(WindowCounter);
        run_.host.setStatusText(PanelStatus, "Test replay started--Current window #" + std::to_string(WindowCounter));
        const bool ClassDCheck = app.NoWaveshapeLimit;
        run_.host.setStatusVisible(PanelClass, ClassDCheck);
        showProgress(harmonicsProgress(WindowCounter), WindowCounter);
        if (app.setup.window_cycles == ClassDDisplayCycles && ClassDCheck)
            run_.display.show_class();
        const bool show = displayed(WindowCounter, app.DisplayRate);
        if (show) {
            run_.host.display_data();
            run_.host.display_plots();
        }
        pace(show, passStart);
    }
}

void ReplayLoops::replay_flicker()
{
    AppState& app = run_.app;
    AnalysisRecords& records = run_.records();
    while (app.TestStatus == 5) {
        if (const int32_t result = run_.library.harlo_flicker_replay(records); result != 0) {
            app.TestStatus = 6;
            run_.host.display_flicker_data();
            run_.host.display_flicker_plots();
            states_.set_test_state("Completed");
            showEndOfFile(result);
            continue;
        }
        ++run_.state.WindowsReplayed;
        const uint32_t passStart = run_.clock.tickCount();
        if (keepFlickerWindow())
            run_.rings().keepFlicker(records, app.RecallSize);
        const int32_t windowNumber = records.output_f.window_no;
        if (windowNumber == 1)
            takeStartTime();
        noteTimeStamp(windowNumber);
        showProgress(flickerProgress(windowNumber), windowNumber);
        const bool show = displayed(windowNumber, app.DisplayRate);
        if (show) {
            run_.host.display_flicker_data();
            run_.host.display_flicker_plots();
        }
        pace(show, passStart);
    }
}

// A file that ends inside a record (a test cut off by a crash or a full
// disk) or cannot be read to its end was replayed up to that point; the end
// status says so after the ending's own text.
void ReplayLoops::showEndOfFile(int32_t result)
{
    const std::string note = replayEndNote(result);
    if (!note.empty())
        run_.host.setStatusText(PanelStatus, run_.host.statusText(PanelStatus) + " " + note);
}

// RecallType 1 every window, 2 every failed window, 3 every failed source
// window, 4 every failed current window.
bool ReplayLoops::keepHarmonicsWindow(int16_t failureCode) const
{
    switch (run_.app.RecallType) {
    case 1: return true;
    case 2: return failureCode > 0;
    case 3: return failureCode == 1 || failureCode == 3;
    case 4: return failureCode == 2 || failureCode == 3;
    default: return false;
    }
}

bool ReplayLoops::keepFlickerWindow() const
{
    const harlo_output_f& output = run_.records().output_f;
    switch (run_.app.RecallType) {
    case 1: return output.window_no > 0;
    case 2: return RecallRings::flickerWindowWorthKeeping(output);
    default: return false;
    }
}

void ReplayLoops::takeStartTime()
{
    AppState& app = run_.app;
    const harlo_input& input = run_.records().input;
    app.TestStartTime = timeOfDaySeconds(input.hour, input.minute, input.second);
    run_.window().Display0[3].Caption[1] = timeOfDayText(app.TestStartTime);
    const auto testLength = std::llround(double(app.setup.test_input.duration) * 60.0);
    run_.state.TestEndTime = app.TestStartTime + std::chrono::seconds(testLength);
}

// A negative time stamp marks a window recorded after a gap.
void ReplayLoops::noteTimeStamp(int32_t windowNumber)
{
    const int32_t stamp = run_.records().input.time_stamp;
    run_.host.setMonitorText(1, std::to_string(stamp));
    if (stamp < 0)
        run_.host.addMonitorLine("Gapped before " + std::to_string(windowNumber));
}

// The windows a second follow from the stored test's frequency and window
// length, so that every window length reaches 100 at the end of the file.
double ReplayLoops::harmonicsProgress(int32_t windowNumber) const
{
    const harlo_ini& ini = run_.app.ini;
    const double windowsPerSecond =
        ini.cycles_per_window > 0 && ini.f_nominal > 0 ? ini.f_nominal / ini.cycles_per_window : 5.0;
    const double windows = double(run_.app.setup.test_input.duration) * 60.0 * windowsPerSecond;
    const double percent = windows > 0 ? windowNumber * 100.0 / windows : 100.0;
    return std::clamp(percent, 1.0, 100.0);
}

double ReplayLoops::flickerProgress(int32_t windowNumber) const
{
    const harlo_ini& ini = run_.app.ini;
    const double span = double(ini.f_nominal) * double(run_.app.setup.test_input.duration) * 60.0;
    const double percent = span > 0 ? double(windowNumber) * ini.cycles_per_window * 100.0 / span : 100.0;
    return std::clamp(percent, 0.0, 100.0);
}

void ReplayLoops::showProgress(double percent, int32_t windowNumber)
{
    TestWindowModel& window = run_.window();
    window.ProgressBar.value = int(std::lround(percent));
    window.lblProgress[0].Caption = formatNumber(percent, "#0.0");
    if (!run_.harmonics())
        run_.host.setStatusText(PanelStatus, flickerWindowStatus("Test replay started", windowNumber, run_.app.ini));
}

// A displayed window stays for ReplayDelay milliseconds while events run (at
// least once); any other window lets events run once and goes on.
void ReplayLoops::pace(bool displayed, uint32_t passStart)
{
    EventPump& events = run_.events;
    if (!displayed) {
        events.pump();
        return;
    }
    const auto delay = uint32_t(std::max<int16_t>(run_.app.ReplayDelay, 0));
    for (;;) {
        events.pump();
        const uint32_t passed = Clock::elapsed(passStart, run_.clock.tickCount());
        if (passed > delay)
            return;
        run_.clock.sleep(std::min(PaceStepMs, delay - passed + 1));
    }
}

} // namespace harlo
