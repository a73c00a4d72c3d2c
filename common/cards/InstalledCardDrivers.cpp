#include "InstalledCardDrivers.h"

#include "CardMessages.h"
#include "Paths.h"

namespace harlo {

SimulatedCards installedCardDrivers(Clock& clock, std::string* refusal)
{
    try {
        SimulatedCards cards = SimulatedCards::load(Paths::programFolder(), Paths::systemFolder(), clock);
        // Nobody in a program reads the card's calls back, and kept they
        // would grow with every poll of every test for as long as it runs.
        if (cards.card)
            cards.card->keepCalls(false);
        return cards;
    } catch (const SimCardConfigError& error) {
        const std::string told = std::string("The simulated card is not used: ") + error.what();
        showCardMessage(told, PromptIcon::Warning);
        if (refusal)
            *refusal = told;
        return {CardDrivers::allAbsent(), nullptr};
    }
}

} // namespace harlo
