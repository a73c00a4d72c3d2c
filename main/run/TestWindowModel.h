#pragma once

#include "ChartModel.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace harlo {

// The controls of a test window that the test-run control reaches by name,
// held as plain state: the harmonics window frmGraphics and the flicker
// window frmFlicker each own one, and their widgets show what it holds.
// Element indexes are those of the control arrays.
class TestWindowModel {
public:
    enum class Kind { Harmonics, Flicker };

    struct Button {
        bool Visible = true;
        bool Enabled = true;
    };
    // A reading: Caption[0] is "Caption1" (the label), Caption[1] to [3] are
    // "Caption2" to "Caption4" (the values of one or three phases), and
    // Color[0] to [2] their text colours "label2_color" to "label4_color",
    // yellow until set.
    struct Reading {
        std::array<std::string, 4> Caption;
        std::array<int32_t, 3> Color{65535, 65535, 65535};
        bool Visible = true;
    };
    struct Selector {
        std::vector<std::string> items;
        int ListIndex = -1;
        bool Visible = true;
        int ListCount() const { return int(items.size()); }
        void AddItem(const std::string& item) { items.push_back(item); }
        void RemoveItem(int index);
        // The first item, when there is one.
        void selectFirst() { ListIndex = items.empty() ? -1 : 0; }
    };
    // A chart: which one of its group is shown is its Visible flag.
    using Chart = chart::ChartModel;
    struct Timer {
        bool Enabled = false;
        int Interval = 0;
    };
    struct Label {
        std::string Caption;
        bool Visible = false;
    };
    struct Progress {
        bool Visible = false;
        int value = 0;
    };
    struct SliderState {
        int min = 0;
        int Max = 0;
        int value = 0;
        bool Visible = false;
    };

    // A window with the selector items its design gives it.
    static TestWindowModel harmonics();
    static TestWindowModel flicker();

    // The item of Display0 that shows the test's result in both windows.
    static constexpr std::size_t ResultReading = 1;
    // The test result readout of a test or replay that ended aborted, where
    // the result so far would read as a pass: an aborted test never passes,
    // and the readout agrees with its record. A failure found before the
    // abort is shown as it was.
    static void showAbortedResult(Reading& result);

    Kind kind() const { return kind_; }

    std::array<Button, 6> cmdGraphics; // Start, Stop, Power, Report, Pause, Continue
    std::array<Reading, 13> Display0;
    std::array<Reading, 13> Display1;
    std::array<Reading, 5> Display2A;
    std::array<Reading, 7> Display2B;
    std::array<Reading, 2> Display3A;
    std::array<Reading, 12> Display3B;
    bool FraGraphics1 = true;
    bool FraGraphics2 = false;
    bool FraGraphics3 = false;
    bool Image1 = true;
    Selector cmbTop;
    Selector cmbBot;
    Selector cmbPhase;
    // The harmonic (orders 2 to 40) and the parameter of the history charts,
    // shown only beside the bottom items that draw histories.
    Selector cmbHarm;
    Selector cmbRMS;
    bool cmdTopLegendVisible = true;
    bool cmdTopLegendEnabled = true;
    bool cmdBotLegendEnabled = true;
    // Controls brought to the front of the window's stacking order since
    // the window last showed its controls, by name ("Display0_5" for a
    // message line), in order; the window raises them and empties the list.
    std::vector<std::string> broughtToFront;
    void bringToFront(std::initializer_list<const char*> controls)
    {
        broughtToFront.insert(broughtToFront.end(), controls.begin(), controls.end());
    }
    std::array<Chart, 5> PegoT;
    std::array<Chart, 4> PegoB;
    // The chart of each group that is shown now (the first when none is).
    Chart& shownTopChart();
    Chart& shownBottomChart();

    // The display selections the charts are drawn for: the phase of the
    // waveform and bar charts (0 to 2), the top and bottom selectors' items,
    // and the trend selection of the history charts (SelBottomChart 4 one
    // harmonic of phase SelPhase, 5 a parameter, 6 one harmonic of all three
    // phases; SelHarmParam 0 is the 2nd harmonic or the first parameter).
    int16_t PlotPhase = 0;
    int16_t TopChartKind = 0;
    int16_t BottomChartKind = 0;
    int16_t SelPhase = 0;
    int16_t SelBottomChart = 4;
    int16_t SelHarmParam = 0;
    Timer AD_timer;
    Timer replay_timer;
    Progress ProgressBar;
    std::array<Label, 3> lblProgress;
    std::array<bool, 4> lblGraphics{};
    SliderState Slider;
    std::array<bool, 6> cmdMove{};

    // A reading by its array's name (any letter case) and element, as the
    // by-name callers reach it; nullptr for readouts without one (the phase
    // headings) and elements the window lacks.
    Reading* reading(std::string_view array, int index);

    // The data and point labels of every chart cleared.
    void emptyCharts();

    // enable_UI: False while a test runs disables the test information
    // boxes and controls.
    void enable_UI(bool on)
    {
        uiEnabled = on;
        ++enableUiCalls;
    }
    bool uiEnabled = true;
    int enableUiCalls = 0;
    bool Enabled = true; // the window itself
    int redraws = 0;

private:
    explicit TestWindowModel(Kind kind);
    Kind kind_;
};

// Button indexes of cmdGraphics.
enum TestButton : std::size_t { StartButton = 0, StopButton, PowerButton, ReportButton, PauseButton, ContinueButton };

} // namespace harlo
