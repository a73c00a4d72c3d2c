/*
 * Loads the card drivers from the program and system folders; a faulty simulated card
 * configuration gives a warning and a set with all drivers absent instead.
 */
#include "InstalledCardDrivers.h"

#include "AcquisitionMessages.h"
#include "Paths.h"

namespace harlo {

SimulatedCards installedCardDrivers(Clock& clock)
{
    try {
        return SimulatedCards::load(Paths::programFolder(), Paths::systemFolder(), clock);
    } catch (const SimCardConfigError& error) {
        showAcquisitionMessage(std::string("The simulated card is not used: ") + error.what(), PromptButtons::Ok,
                               PromptIcon::Warning);
        return {CardDrivers::allAbsent(), nullptr};
    }
}

} // namespace harlo
