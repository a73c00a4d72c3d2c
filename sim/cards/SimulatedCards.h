#pragma once

#include "CardDrivers.h"
#include "ChannelCoding.h"
#include "Clock.h"
#include "SimCard.h"
#include "SignalSource.h"
#include "SimCardConfig.h"

#include <filesystem>
#include <memory>

namespace harlo {

// The card drivers of a machine without cards: the simulated card that
// simcard.ini in the program folder configures stands in for its family's
// driver, and the other families' drivers are absent. Without simcard.ini
// every family is absent.
struct SimulatedCards {
    CardDrivers drivers;
    std::shared_ptr<SimCard> card; // null without simcard.ini

    // Builds the configured card on the simulated bench of the program
    // folder. Its codes follow the calibration text file of the system
    // folder when there is one, so that the system decodes the configured
    // volts and amps. Throws SimCardConfigError when simcard.ini cannot be
    // understood.
    static SimulatedCards load(const std::filesystem::path& programFolder,
                               const std::filesystem::path& systemFolder, Clock& clock = Clock::instance());

    // The card samples `signal`, by default the configured one.
    static SimulatedCards make(const SimCardConfig& config, const ChannelCoding& coding,
                               Clock& clock = Clock::instance(), std::shared_ptr<SignalSource> signal = nullptr);
};

} // namespace harlo
