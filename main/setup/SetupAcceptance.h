#pragma once

#include "MiscLimits.h"
#include "TestWindowServices.h"
#include "harlo_zarnl.h"

#include <optional>
#include <string>

namespace harlo {

struct AppState;
struct SetupState;
class SetupNeighbours;
class SetupFormAccess;
class clsSetup;

// Accepting a setup: the setup form's OK, and ByPass, which loads a setup
// into the form and accepts it without showing it. For a live test the
// record is completed from the form and the limits table and the rated
// values are checked; then the harmonics or flicker test window is opened
// prepared for Start.
class SetupAcceptance {
public:
    SetupAcceptance(AppState& app, SetupState& state, clsSetup& setup, SetupFormAccess& forms,
                    SetupNeighbours& services);

    // The OK button. True when the test window was opened; false when an
    // entry or a rated value was refused (the form stays open) or the
    // limits table could not be read.
    bool OK();
    bool ByPass(const std::string& source);

    // 0 when the rated values passed their check, 1 after a refusal.
    int FixedCheckResult = 0;

private:
    bool completeLiveSetup(bool& flicker);
    bool checkRatedValues(const MiscLimits& misc);
    void openTestWindow(TestWindowKind window, bool& windowOpen, const std::string& caption);
    void openHarmonicsWindow(bool live);
    void openFlickerWindow(bool live);
    void finish();

    AppState& app_;
    SetupState& state_;
    clsSetup& setup_;
    SetupFormAccess& forms_;
    SetupNeighbours& services_;
};

// The title of the harmonics test window for an accepted setup.
std::string harmonicsTitle(const setup_struct& setup);
// The title of the flicker test window.
std::string flickerTitle(const setup_struct& setup);

} // namespace harlo
