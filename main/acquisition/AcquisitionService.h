#pragma once

#include "AD.h"
#include "AcquisitionServices.h"
#include "CalibrationImport.h"
#include "CardState.h"
#include "SimulatedCards.h"
#include "ZarnlSimulation.h"

#include <memory>

namespace harlo {

struct AppState;

// The acquisition subsystem as the main program's frame calls it: the card
// drivers of the machine, the card detection, the calibration import and the
// calibration window, with the card and calibration state of the run.
class AcquisitionService final : public AcquisitionServices {
public:
    explicit AcquisitionService(AppState& state);

    void LoadCalibration(const std::filesystem::path& file, RunModeSelector& selector) override;
    CardProbe DetectADCard() override;
    void setNoCard() override { card.CardCode = NoCard; }
    void showCalibrationSummary() override;
    bool cardSimulated() const override { return card.CardCode != NoCard && cards_.card != nullptr; }
    // The simulated card, if there is one, learns the analysis session its
    // samples go to.
    void analysisOpened(const setup_struct& setup, const harlo_ini& ini);

    // The card of the run, as the detection left it.
    CardState card;
    // What the calibration import derived for the run.
    CalibrationState calibration;
    CardDrivers& drivers() { return cards_.drivers; }
    // The one AD of the run, on the open test database.
    AD& objAD();

private:
    AppState& state_;
    // Why simcard.ini configures no card, when it was refused.
    std::string simCardRefusal_;
    SimulatedCards cards_;
    ZarnlSimulation simulation_;
    std::unique_ptr<AD> ad_;
};

} // namespace harlo
