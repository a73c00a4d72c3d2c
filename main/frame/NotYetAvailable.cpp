#include "NotYetAvailable.h"

#include "ExitCodes.h"
#include "ProgramInfo.h"
#include "ProgramEnd.h"
#include "Prompt.h"

#include <stdexcept>

namespace harlo {
namespace {

QString notYetAvailableText(const char* what)
{
    return QStringLiteral("%1 is not yet available in this version of the program.").arg(QString::fromLatin1(what));
}

void notYetAvailable(const char* what)
{
    Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title), notYetAvailableText(what), PromptButtons::Ok,
                               PromptIcon::Information);
}

} // namespace

void AcquisitionNotYetAvailable::LoadCalibration(const std::filesystem::path&, RunModeSelector& selector)
{
    notYetAvailable("The calibration import");
    selector.SelectRunMode(std::nullopt);
}

// Without the card drivers no card works.
CardProbe AcquisitionNotYetAvailable::DetectADCard() { return {}; }
void AcquisitionNotYetAvailable::setNoCard() {}

void AcquisitionNotYetAvailable::showCalibrationSummary() { notYetAvailable("The calibration summary window"); }

// Without the source link there is no source to switch.
void SourceNotYetAvailable::qv_SetLUMET(bool) {}
void SourceNotYetAvailable::qv_SetImpedance(float, float, bool) {}
void SourceNotYetAvailable::clearSourceVerified() {}
void SourceNotYetAvailable::clearPowerIsOn() {}

void TestWindowsNotYetAvailable::start_click(TestWindowKind)
{
    notYetAvailable("The test window");
    ProgramEnd::now(ExitUnattendedFailed);
}

// No test window is open whose charts could change.
void TestWindowsNotYetAvailable::setHistoryChartPoints(int) {}

void TestWindowsNotYetAvailable::showSummaryGrid(SummaryGrid, const std::string&)
{
    notYetAvailable("The result grid");
}

bool SetupNotYetAvailable::loadSetupFile(const std::string&)
{
    notYetAvailable("Loading a setup text file");
    return false;
}

void SetupNotYetAvailable::saveSetupFile(const std::string&) { notYetAvailable("Saving a setup text file"); }
void SetupNotYetAvailable::ByPass(const std::string&) { notYetAvailable("The test setup"); }
bool SetupNotYetAvailable::setupFormOkVisible() { return false; }
void SetupNotYetAvailable::saveSetupTemp() {}
// No setup form exists whose list could be set.
void SetupNotYetAvailable::selectDmaxEntry(int) {}
void SetupNotYetAvailable::FileAction(int) { notYetAvailable("This command"); }
void SetupNotYetAvailable::EditAction(int) { notYetAvailable("This command"); }
void SetupNotYetAvailable::ViewAction(int) { notYetAvailable("This command"); }
void SetupNotYetAvailable::TestAction(int) { notYetAvailable("This command"); }
void SetupNotYetAvailable::showHeaderFooterEditor() { notYetAvailable("The report header editor"); }
void SetupNotYetAvailable::showTestListForSetup() { notYetAvailable("The test list"); }
void SetupNotYetAvailable::showFixedValuesFromMenu() { notYetAvailable("The fixed reference values form"); }

int16_t AnalysisLibraryNotYetAvailable::harlo_ini_replay(harlo_version&, setup_struct&, harlo_ini&, const harlo_fn&,
                                                         harlo_harmonic_var&, harlo_flicker_var&)
{
    throw std::runtime_error(notYetAvailableText("Replaying a stored test").toStdString());
}

} // namespace harlo
