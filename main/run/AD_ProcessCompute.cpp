#include "AD_Process.h"

#include "AppState.h"
#include "Clock.h"
#include "EventPump.h"
#include "FlickerStatusText.h"
#include "HeldMessages.h"
#include "Paths.h"
#include "ProgramEnd.h"
#include "Prompt.h"
#include "SessionFailure.h"

#include <QString>

namespace harlo {
namespace {

// The over-current stop: the range of the European limits (16 A per phase)
// and of the others (20 A), each with 5 % to spare.
constexpr float EuropeanCurrentLimit = 16.8f;
constexpr float OtherCurrentLimit = 21.0f;

// A display refresh is started only with this much time left before the
// next block is due.
constexpr int32_t DisplayMarginMs = 50;

// Panel 2's texts are padded to 45 characters.
const std::string ClassDText = "EUT is Class D" + std::string(31, ' ');
const std::string ClassAText = "EUT is Class A" + std::string(31, ' ');

std::string overCurrentMessage(int amps)
{
    const std::string a = std::to_string(amps);
    return "       Current is over " + a + " Amps      \n       Please use EN/IEC61000-3-12 software for EUT current over " +
           a + " Amps     ";
}

bool harmonics(const setup_struct& setup) { return setup.test_cat < 2; }

// Whether `tick` is at least `margin` ms before `deadline`, across the wrap
// of the 32-bit counter.
bool timeToSpare(uint32_t tick, int32_t deadline, int32_t margin)
{
    return static_cast<int32_t>(static_cast<uint32_t>(deadline) - tick) > margin;
}

} // namespace

int32_t AD_Process::compute(int16_t* data, int32_t next_tick, int64_t BlockCounter)
{
    try {
        return analyse(data, next_tick, BlockCounter);
    } catch (const ProgramEndRequested&) {
        throw;
    } catch (const std::exception& error) {
        failInLibrary(error.what());
    }
}

int32_t AD_Process::analyse(int16_t* data, int32_t next_tick, int64_t BlockCounter)
{
    Clock& clock = Clock::instance();
    AnalysisRecords& r = *run_.records;
    const uint32_t t0 = clock.tickCount();
    const int32_t result =
        harmonics(app_.setup)
            ? library_.harlo_harm0(data, r.input, r.output, r.stats, r.waves, r.TrendHistory.front(), next_tick,
                                   app_.harmonicVar, app_.flickerVar)
            : library_.harlo_flicker(data, r.input, r.output_f, r.stats_f, next_tick, app_.harmonicVar,
                                     app_.flickerVar);
    const uint32_t t1 = clock.tickCount();
    if (result == -1)
        return -1;
    if (result < 0) {
        stopForLostData(result);
        return result;
    }
    run_.DllTime = static_cast<int32_t>(Clock::elapsed(t0, t1));
    if (result == 0)
        EventPump::instance().pump();
    if (app_.setup.save_code == 4) {
        host_.setStatusText(1, "Wave saving started--Current window #" + std::to_string(result));
        return result;
    }
    if (harmonics(app_.setup)) {
        // A late block gives its window's number back to the next block.
        if (result == 1)
            run_.OverRange.count(run_.records->output, run_.records->waves.history.window,
                                 app_.ini.load_type == 0 ? 0 : 2);
        afterHarmonicsBlock(result, t1, next_tick, BlockCounter);
    } else {
        afterFlickerBlock(result, t1, next_tick);
    }
    return result;
}

// A block the library could not take or store (a full disk) ends the test:
// what follows would be judged over data that is not kept.
void AD_Process::stopForLostData(int32_t code)
{
    noteDataNotKept(code, app_, run_);
    if (set_test_state)
        set_test_state("Aborted");
}

void AD_Process::afterHarmonicsBlock(int32_t r, uint32_t t1, int32_t next_tick, int64_t BlockCounter)
{
    const AnalysisRecords& records = *run_.records;
    const std::string window = std::to_string(records.waves.history.window);
    host_.setStatusText(1, (app_.TestStatus == 5 ? "Test started--Current window #"
                                                 : "Getting fixed values--Current window #") +
                               window + run_.OverRange.runningText());

    // A display rate of 0 (never chosen from the menu) forces no refresh.
    const int16_t rate = app_.DisplayRate;
    const bool forced = app_.setup.test_cat == 0 && rate != 0 && BlockCounter % rate == 0;
    if (timeToSpare(t1, next_tick, DisplayMarginMs) || forced)
        refreshDisplay(false);
    else
        run_.DisplayTime = 0;

    if (r == 1 && records.stats.failure_code > 1)
        run_.recall.keepHarmonics(records, app_.RecallSize);

    host_.setStatusVisible(2, ClassDCheck());
    if (app_.setup.window_cycles == 16 && ClassDCheck())
        show_class();

    if (overCurrent()) {
        // Shown once the aborted test is recorded.
        const HeldMessages held;
        const int amps = app_.setup.Limit_Type == 0 ? 16 : 20;
        const std::string told = overCurrentMessage(amps);
        Prompt::instance().message(QString::fromStdString(app_.ProductCaption), QString::fromStdString(told));
        run_.noteStopCause(told);
        if (set_test_state)
            set_test_state("Aborted");
    }
}

void AD_Process::afterFlickerBlock(int32_t r, uint32_t t1, int32_t next_tick)
{
    const AnalysisRecords& records = *run_.records;
    host_.setStatusText(1, flickerWindowStatus("Test started", records.output_f.window_no, app_.ini));
    // The settling blocks are not judged; a late block is handed back, once
    // judged.
    if (records.output_f.window_no <= 0)
        run_.FlickerSupply.countSettling(records.output_f, app_.ini);
    else if (r == 1)
        run_.FlickerSupply.count(records.output_f, app_.ini);
    else if (r == 0)
        run_.FlickerSupply.countLate(records.output_f, app_.ini);
    if (timeToSpare(t1, next_tick, DisplayMarginMs))
        refreshDisplay(true);
    if (r == 1 && RecallRings::flickerWindowWorthKeeping(records.output_f))
        run_.recall.keepFlicker(records, app_.RecallSize);
}

void AD_Process::refreshDisplay(bool flicker)
{
    Clock& clock = Clock::instance();
    const uint32_t start = clock.tickCount();
    if (flicker) {
        host_.display_flicker_data();
        host_.display_flicker_plots();
    } else {
        host_.display_data();
        host_.display_plots();
    }
    run_.DisplayTime = static_cast<int32_t>(Clock::elapsed(start, clock.tickCount()));
    host_.setMonitorText(2, std::to_string(run_.DllTime));
    host_.setMonitorText(3, std::to_string(run_.DisplayTime));
}

bool AD_Process::overCurrent() const
{
    if (app_.defaults.Over16A != 1)
        return false;
    const float limit = app_.setup.Limit_Type == 0 ? EuropeanCurrentLimit : OtherCurrentLimit;
    return run_.records->stats.phase[0].values.i_rms > limit;
}

void AD_Process::show_class()
{
    const harlo_stats& stats = run_.records->stats;
    bool classD = stats.phase[0].class_d_flag == 1;
    if (app_.setup.load_type != 0)
        classD = classD && stats.phase[1].class_d_flag == 1 && stats.phase[2].class_d_flag == 1;

    if (classD && !run_.ClassALatched) {
        if (host_.statusText(2) != ClassDText)
            host_.setStatusText(2, ClassDText);
    } else {
        if (host_.statusText(2) != ClassAText)
            host_.setStatusText(2, ClassAText);
        run_.ClassALatched = true;
    }

    const int16_t testClass = app_.setup.test_class;
    const bool agrees = (testClass == 0 && run_.ClassALatched) || (testClass == 3 && !run_.ClassALatched);
    const std::string colour = agrees ? "blue" : "yellow";
    if (run_.ClassMarkColour == colour)
        return;
    host_.setStatusPicture(2, Paths::inProgram(agrees ? Paths::ClassAgreesPicture : Paths::ClassDiffersPicture));
    run_.ClassMarkColour = colour;
}

void AD_Process::failInLibrary(const std::string& error)
{
    // The running test is recorded as aborted, and the data the library
    // still holds written, before the operator is told that the program ends.
    ProgramEnd::nowTelling(
        ExitFailed,
        [this, &error](const std::string&) {
            termination();
            Prompt::instance().message(QStringLiteral("Error in DLL"),
                                       QString::fromStdString(error) + QStringLiteral("\nThe program will exit."),
                                       PromptButtons::Ok, PromptIcon::Warning);
        },
        "Error in DLL: " + error);
}

} // namespace harlo
