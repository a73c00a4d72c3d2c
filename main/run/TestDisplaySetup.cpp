/*
 * Puts the test window into its starting state for a test or replay, according to the kind of
 * test, the load type and whether it is live. The window keeps its lists and captions from one
 * setup to the next, so the helpers adjust what they find, and the item count of a selector tells
 * which optional items it holds. Buttons and the readout frame are set before the selectors and
 * readings, and missing selections are filled in once the lists have their final items.
 */
#include "TestDisplaySetup.h"

#include "AppState.h"
#include "ProgressControls.h"

namespace harlo {
namespace {

constexpr const char* HistoryItem = "Harmonics Histories";
constexpr const char* ParameterHistoryItem = "Parameter histories";
constexpr const char* AllPhasesItem = "Harmonics of all three phases";
constexpr const char* ThreePhaseCurrentsItem = "Two-cycle three phase currents";
constexpr const char* ThreePhaseVoltagesItem = "Two-cycle three phase voltages";

template <std::size_t N>
void emptyCaptions(std::array<TestWindowModel::Reading, N>& readings, std::size_t last, std::size_t firstCaption,
                   std::size_t lastCaption)
{
    // Both last indices are included, so last = 10 empties eleven readings; they must lie within
    // the arrays, as nothing is checked here.
    for (std::size_t i = 0; i <= last; ++i)
        for (std::size_t c = firstCaption; c <= lastCaption; ++c)
            readings[i].Caption[c].clear();
}

// The history and all-phase views are offered only for replays.
void fitBottomSelector(TestWindowModel::Selector& cmbBot, bool live, bool threePhase)
{
    // The list has 4 items for a live test, 6 for a single-phase replay and 7 for a three-phase
    // one. The branches rely on these counts, so a new fixed item means changing the numbers here
    // too.
    if (live) {
        if (cmbBot.ListCount() > 4) {
            // Items go from the end backwards, since removing a lower one first would shift the
            // indices of the rest.
            if (cmbBot.ListCount() == 7)
                cmbBot.RemoveItem(6);
            cmbBot.RemoveItem(5);
            cmbBot.RemoveItem(4);
        }
    } else if (cmbBot.ListCount() == 4) {
        cmbBot.AddItem(HistoryItem);
        cmbBot.AddItem(ParameterHistoryItem);
        if (threePhase)
            cmbBot.AddItem(AllPhasesItem);
    } else if (cmbBot.ListCount() == 6) {
        if (threePhase)
            cmbBot.AddItem(AllPhasesItem);
    } else if (!threePhase) {
        // Only a list of 7 is meant to get here: the all-phase item, last in the list, has no use
        // with a single phase.
        cmbBot.RemoveItem(6);
    }
}

void showReadoutFrame(TestWindowModel& window, int16_t load_type, bool flicker)
{
    // Each load type has its own frame, and Image1 goes with the first. Another value leaves the
    // frames as they were.
    switch (load_type) {
    case 0:
        window.FraGraphics1 = window.Image1 = true;
        window.FraGraphics2 = window.FraGraphics3 = false;
        // A flicker test empties two readings more than a harmonics test, 0 to 12 instead of 0 to
        // 10.
        emptyCaptions(window.Display1, flicker ? 12 : 10, 1, 1);
        break;
    case 1:
        window.FraGraphics1 = window.Image1 = window.FraGraphics3 = false;
        window.FraGraphics2 = true;
        emptyCaptions(window.Display2B, 6, 1, 3);
        emptyCaptions(window.Display2A, 4, 1, 1);
        break;
    case 2:
        window.FraGraphics1 = window.Image1 = window.FraGraphics2 = false;
        window.FraGraphics3 = true;
        emptyCaptions(window.Display3B, flicker ? 11 : 9, 1, 3);
        emptyCaptions(window.Display3A, 1, 1, 1);
        break;
    default:
        break;
    }
}

void selectFirstWithoutSelection(TestWindowModel::Selector& selector)
{
    // An index of -1 means nothing is selected. An earlier choice is kept, and an empty list stays
    // without one.
    if (selector.ListIndex == -1 && selector.ListCount() > 0)
        selector.ListIndex = 0;
}

void fitPhaseSelector(TestWindowModel& window, bool threePhase)
{
    window.cmbPhase.Visible = threePhase;
    if (threePhase)
        selectFirstWithoutSelection(window.cmbPhase);
}

void setUpHarmonicsReadings(TestWindowModel& window, bool threePhase)
{
    auto& display0 = window.Display0;
    for (std::size_t i : {7u, 8u}) {
        display0[i].Caption[1].clear();
        display0[i].Visible = false;
    }
    fitPhaseSelector(window, threePhase);
    if (!threePhase) {
        // Four items are the single-phase list and six the three-phase one; a list that already
        // fits is left alone, so repeated setups add nothing twice.
        if (window.cmbTop.ListCount() == 6) {
            window.cmbTop.RemoveItem(5);
            window.cmbTop.RemoveItem(4);
        }
    } else if (window.cmbTop.ListCount() == 4) {
        window.cmbTop.AddItem(ThreePhaseCurrentsItem);
        window.cmbTop.AddItem(ThreePhaseVoltagesItem);
    }
}

void setUpFlickerReadings(TestWindowModel& window, const RunState& state, int16_t load_type)
{
    auto& display0 = window.Display0;
    // The inrush procedure takes precedence if both flags are set.
    if (state.InrushTest == 1) {
        for (std::size_t i : {7u, 8u}) {
            display0[i].Visible = true;
            display0[i].Caption[1].clear();
        }
        // Readings 7 and 8 serve both the inrush and the T-max results, so their titles are
        // written anew each time; otherwise those of the previous test would remain.
        display0[7].Caption[0] = " InRush Current";
        display0[8].Caption[0] = "  InRush Result";
    } else if (state.Dmax24Test == 1) {
        display0[7].Visible = display0[8].Visible = false;
    } else {
        display0[7].Visible = display0[8].Visible = true;
        if (load_type == 2)
            for (std::size_t i = 9; i <= 12; ++i) {
                display0[i].Visible = true;
                display0[i].Caption[1].clear();
            }
        display0[7].Caption[1].clear();
        display0[8].Caption[1].clear();
        display0[7].Caption[0] = "  T-max (ms)";
        display0[8].Caption[0] = "  T-max Result";
    }
    const bool threePhase = load_type != 0;
    fitPhaseSelector(window, threePhase);
    if (!threePhase) {
        // Here the list has 2 items, or 3 with the voltages of all phases. The harmonics counts
        // differ, so the selector must already hold the flicker list.
        if (window.cmbTop.ListCount() == 3)
            window.cmbTop.RemoveItem(2);
    } else if (window.cmbTop.ListCount() == 2) {
        window.cmbTop.AddItem(ThreePhaseVoltagesItem);
    }
}

} // namespace

void setup_test_display(RunContext& run)
{
    TestWindowModel& window = run.window();
    const setup_struct& setup = run.app.setup;
    const bool harmonics = run.harmonics();
    const bool live = run.live();
    const bool threePhase = setup.load_type > 0;

    window.cmdGraphics[StartButton].Visible = true;
    window.cmdGraphics[StopButton].Visible = false;
    window.cmdGraphics[ReportButton].Enabled = false;

    if (harmonics)
        fitBottomSelector(window.cmbBot, live, threePhase);

    // Pausing is offered for replays only, and the button stays disabled until something else
    // enables it.
    window.cmdGraphics[PauseButton].Visible = !live;
    if (!live)
        window.cmdGraphics[PauseButton].Enabled = false;
    window.cmdGraphics[ContinueButton].Visible = false;

    ProgressControls(run).show_progress_controls(-1);

    showReadoutFrame(window, setup.load_type, !harmonics);
    emptyCaptions(window.Display0, 5, 1, 1);

    if (harmonics)
        setUpHarmonicsReadings(window, threePhase);
    else
        setUpFlickerReadings(window, run.state, setup.load_type);

    window.cmdTopLegendVisible = true;
    window.bringToFront({"cmdTopLegend"});
    // Must follow the fitting of the lists, so that the first item is chosen from the final ones.
    selectFirstWithoutSelection(window.cmbBot);
    selectFirstWithoutSelection(window.cmbTop);

    window.emptyCharts();

    // Comes after the kind-specific setup, which leaves these three readings alone, so they are
    // hidden for harmonics and flicker alike.
    for (std::size_t i : {4u, 5u, 6u})
        window.Display0[i].Visible = false;
}

} // namespace harlo
