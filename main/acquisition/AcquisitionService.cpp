/*
 * Ties card detection, calibration import and sampling to one set of drivers and one card state.
 * Detection settles the card code, the import works with that card and the run's calibration, and
 * the AD, built on first request, samples through the same drivers. Database, run mode and edition
 * data come from the shared application state.
 */
#include "AcquisitionService.h"

#include "AppState.h"
#include "CardDetection.h"
#include "CardMessages.h"
#include "EditionIcon.h"
#include "InstalledCardDrivers.h"
#include "clsOEM.h"
#include "frmCalibration.h"
#include "frmHARLOMain.h"

namespace harlo {
namespace {

// The start-up's side of the import: its run-mode choice, its run mode and
// its flag files.
class StartUpHost final : public CalibrationImportHost {
public:
    StartUpHost(AppState& state, RunModeSelector& selector) : state_(state), selector_(selector) {}

    int32_t SelectRunMode(std::optional<int32_t> lastOperParam2) override
    {
        return selector_.SelectRunMode(lastOperParam2);
    }
    bool RealAD() const override { return state_.RealAD; }
    void setReplayOnly() override
    {
        // 2 is the mode that showCalibrationSummary tests for and passes to the calibration window
        // as a flag.
        state_.SimuMode = 2;
        state_.ModeText = ModeReplayOnly;
    }
    void CreateFlagFile(int16_t flag, const std::filesystem::path& path) override
    {
        state_.objDiskIO.CreateFlagFile(flag, path, true);
    }

private:
    AppState& state_;
    RunModeSelector& selector_;
};

} // namespace

// The refusal text is declared before the cards, so it is already constructed when its address is
// handed over to set up the drivers.
AcquisitionService::AcquisitionService(AppState& state)
    : state_(state), cards_(installedCardDrivers(Clock::instance(), &simCardRefusal_))
{
}

void AcquisitionService::LoadCalibration(const std::filesystem::path& file, RunModeSelector& selector)
{
    StartUpHost host(state_, selector);
    CalibrationImport(cards_.drivers, card, *state_.TestDb, host, calibration).LoadCalibration(file);
}

CardProbe AcquisitionService::DetectADCard()
{
    CardDetection detection(cards_.drivers, card);
    const int32_t serial = detection.DetectADCard();
    if (card.CardCode != NoCard)
        return {static_cast<int16_t>(card.CardCode), serial, {}};
    // The detection's own cause comes first; the simulated card's refusal fills in only when there
    // is none. With both empty, the probe carries an empty cause.
    std::string cause = detection.noCardCause();
    // A simulated card refused for a line of its file is no card that a
    // reboot brings back.
    if (cause.empty() && !simCardRefusal_.empty())
        cause = noCardBecause(simCardRefusal_);
    return {static_cast<int16_t>(card.CardCode), serial, cause};
}

AD& AcquisitionService::objAD()
{
    // Built once, on the first call, which dereferences TestDb: the database must be open by then.
    if (!ad_)
        ad_ = std::make_unique<AD>(cards_.drivers, card, *state_.TestDb, Clock::instance(), &simulation_);
    return *ad_;
}

void AcquisitionService::analysisOpened(const setup_struct& setup, const harlo_ini& ini)
{
    if (cards_.card)
        cards_.card->analysisOpened(setup, ini);
}

void AcquisitionService::showCalibrationSummary()
{
    CalibrationBranding branding;
    branding.oemEdition = state_.objOEM.OEM();
    branding.oemSerialLabel = QString::fromStdString(clsOEM::strString(5));
    if (oemEdition(state_.defaults.HelpFileName))
        branding.oemIcon = oemEditionIcon();
    frmCalibration::open(*state_.TestDb, state_.SimuMode == 2, branding, state_.objMainForm);
}

} // namespace harlo
