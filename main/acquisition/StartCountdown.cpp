/*
 * Counts down the wait before acquisition from elapsed clock time, not from the number of ticks,
 * so late or missed timer ticks do not lengthen it.
 */
#include "StartCountdown.h"

#include "AcquisitionHost.h"

#include <cmath>

namespace harlo {
namespace {

constexpr int ModePanel = 6;
constexpr int StatusPanel = 1;

} // namespace

void StartCountdown::arm()
{
    // Must be above 0, or the next tick would report the end at once; that tick replaces it by the
    // measured rest.
    CountdownSeconds = 1;
    CountdownStart = clock_.tickCount();
}

int16_t StartCountdown::ShowStartCountdown(int16_t& warningShown, const CountdownSetup& setup)
{
    if (CountdownSeconds <= 0) {
        warningShown = 0;
        host_.resetRecall(setup.test_cat < 2);
        return 0;
    }
    host_.setStatusVisible(ModePanel, true);
    host_.setStatusText(ModePanel, setup.ModeText);
    if (warningShown == 0)
        host_.showSavingWarning(setup.save_code);
    warningShown = 1;
    CountdownNow = clock_.tickCount();
    const double elapsed = Clock::elapsed(CountdownStart, CountdownNow) / 1000.0;
    // With a wait of 10 s, 2.6 s elapsed leaves 7.
    CountdownSeconds = static_cast<int16_t>(std::max(0.0, std::nearbyint(setup.Wait_Time - elapsed)));
    const std::string text = std::to_string(CountdownSeconds) + " seconds before start...";
    if (host_.statusText(StatusPanel) != text)
        host_.setStatusText(StatusPanel, text);
    if (CountdownSeconds <= 1)
        host_.unloadSavingWarning();
    return 1;
}

} // namespace harlo
