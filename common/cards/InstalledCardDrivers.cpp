#include "InstalledCardDrivers.h"

#include "CardMessages.h"
#include "Paths.h"

namespace harlo {

SimulatedCards installedCardDrivers(Clock& clock)
{
    try {
        return SimulatedCards::load(Paths::programFolder(), Paths::systemFolder(), clock);
    } catch (const SimCardConfigError& error) {
        showCardMessage(std::string("The simulated card is not used: ") + error.what(), PromptIcon::Warning);
        return {CardDrivers::allAbsent(), nullptr};
    }
}

} // namespace harlo
