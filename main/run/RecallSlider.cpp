/*
 * Turns slider positions into ring entries and brings kept windows back. Scroll() only looks up a
 * window number for the label, while Change() stores the position and has load() copy the entry
 * over the current records, then redraw. The move buttons go through Change() as well, so a click
 * at the end of the range loads nothing.
 */
#include "RecallSlider.h"

#include "AppState.h"

#include <array>
#include <string>

namespace harlo {
namespace {

// The steps of the move buttons "<<<", "<<", "<", ">", ">>", ">>>".
constexpr std::array<int, 6> MoveSteps{-25, -5, -1, 1, 5, 25};

} // namespace

int RecallSlider::entryIndex(int replayWindow, const TestWindowModel::SliderState& slider, int position,
                             int16_t recallSize)
{
    // Counts back from the newest entry. With ReplayWindow 1, Max 40, position 37 and recall size
    // 40, this gives 1 - 3 = -2, which wraps to 38.
    int k = replayWindow - (slider.Max - position);
    if (k < 0)
        k += RecallRings::wrapAt(recallSize);
    return k;
}

int RecallSlider::movedPosition(const TestWindowModel::SliderState& slider, int button)
{
    if (button < 0 || button >= int(MoveSteps.size()))
        return slider.value;
    // A step past an end stops there: from 10 with a minimum of 1, "<<<" goes to 1 rather than
    // -15.
    const int step = MoveSteps[std::size_t(button)];
    if (step < 0)
        return slider.value + step > slider.min ? slider.value + step : slider.min;
    return slider.value + step > slider.Max ? slider.Max : slider.value + step;
}

bool RecallSlider::harmonics() const { return run_.window().kind() == TestWindowModel::Kind::Harmonics; }

int RecallSlider::entry(int position) const
{
    return entryIndex(run_.rings().ReplayWindow, run_.window().Slider, position, run_.app.RecallSize);
}

// Also serves as the range check for load(). When it returns false, number is untouched.
bool RecallSlider::windowNumber(int k, int32_t& number) const
{
    const RecallRings& rings = run_.rings();
    const auto at = std::size_t(k);
    if (k < 0)
        return false;
    if (harmonics()) {
        if (at >= rings.RecallStore.size())
            return false;
        number = rings.RecallStore[at].output.window_no;
    } else {
        if (at >= rings.RecallStoreF.size())
            return false;
        number = rings.RecallStoreF[at].output.window_no;
    }
    return true;
}

void RecallSlider::Scroll(int position)
{
    int32_t number = 0;
    if (windowNumber(entry(position), number))
        run_.window().lblProgress[1].Caption = std::to_string(number);
}

void RecallSlider::Change(int position)
{
    TestWindowModel::SliderState& slider = run_.window().Slider;
    if (position == slider.value)
        return;
    // Stored before loading, so the slider keeps its new position even if the ring has no such
    // entry.
    slider.value = position;
    load(entry(position));
}

void RecallSlider::cmdMove_Click(int button) { Change(movedPosition(run_.window().Slider, button)); }

void RecallSlider::load(int k)
{
    int32_t number = 0;
    // Leaves before any record is overwritten, so the results on show stay whole.
    if (!windowNumber(k, number))
        return;
    const RecallRings& rings = run_.rings();
    AnalysisRecords& records = run_.records();
    const auto at = std::size_t(k);
    if (harmonics()) {
        const RecallRings::HarmonicsWindow& kept = rings.RecallStore[at];
        records.input = kept.input;
        records.output = kept.output;
        records.stats = kept.stats;
        // The waves are in a ring of their own, filled at the same index by keepHarmonics(), so
        // its length is checked separately.
        if (at < rings.RecallWaves.size())
            records.waves = rings.RecallWaves[at];
    } else {
        const RecallRings::FlickerWindow& kept = rings.RecallStoreF[at];
        records.input = kept.input;
        records.output_f = kept.output;
        records.stats_f = kept.stats;
    }
    run_.window().lblProgress[1].Caption = std::to_string(number);
    // records.input now holds the kept window, so this is the time stamp recorded with it.
    run_.host.setMonitorText(1, std::to_string(records.input.time_stamp));
    if (harmonics()) {
        run_.host.display_data();
        run_.host.display_plots();
    } else {
        run_.host.display_flicker_data();
        run_.host.display_flicker_plots();
    }
}

} // namespace harlo
