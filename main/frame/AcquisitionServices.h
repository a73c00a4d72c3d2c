#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace harlo {

// The result of the card probe: the family code (0 when no card works) and
// the card's serial number; when no card works and the probe can tell why,
// the message that says so.
struct CardProbe {
    int16_t cardCode = 0;
    int32_t serial = 0;
    std::string noCardCause {};
};

// The run-mode choice that the calibration import asks for right after it
// has opened the Calibration table.
class RunModeSelector {
public:
    virtual ~RunModeSelector() = default;
    // lastOperParam2: field oper_param2 of the last Calibration record,
    // nothing when the table holds no record. Returns the card's serial when
    // real acquisition is chosen, else 0; may end the program.
    virtual int32_t SelectRunMode(std::optional<int32_t> lastOperParam2) = 0;
};

// What the frame needs of the acquisition and calibration subsystem.
class AcquisitionServices {
public:
    virtual ~AcquisitionServices() = default;
    // Imports and checks the calibration file; calls selector.SelectRunMode.
    virtual void LoadCalibration(const std::filesystem::path& file, RunModeSelector& selector) = 0;
    // Probes the card family named in cardtype.txt and keeps its code.
    virtual CardProbe DetectADCard() = 0;
    // From now on the program runs without the card (CardCode 0), although
    // one may work: the operator chose simulation, or no calibration exists.
    virtual void setNoCard() = 0;
    // Shows the calibration summary window, not modal.
    virtual void showCalibrationSummary() = 0;
    // The card the run samples is the simulated one that simcard.ini
    // configures, not a lab card.
    virtual bool cardSimulated() const = 0;
};

} // namespace harlo
