/*
 * Passes the setup's requests on to the rest of the running program. Requests for the main window
 * go through the application state and do nothing while there is no main form. Test windows, help,
 * acquisition and the source's power flag are reached through the frame's services, looked up at
 * each call. The source link's settings and scan results live in two shared objects, SourceLink
 * and SourceState, which the setup reads and changes only through here.
 */
#include "ProgramNeighbours.h"

#include "AcquisitionService.h"
#include "AppState.h"
#include "FrameServices.h"
#include "HELPAPI.h"
#include "Paths.h"
#include "ProgramInfo.h"
#include "Prompt.h"
#include "SourceLink.h"
#include "frmHARLOMain.h"
#include "SourceState.h"
#include "frmMainSourceControl.h"

#include <QProcess>

namespace harlo {
// Both are kept as references, so they must outlive this object; what is filled into them later is
// seen by the next call.
ProgramNeighbours::ProgramNeighbours(AppState& app, FrameServices& services) : app_(app), services_(services) {}

void ProgramNeighbours::DisplayFreqClicked(int16_t index)
{
    if (app_.objMainForm)
        app_.objMainForm->DisplayFreqClicked(index);
}

void ProgramNeighbours::UpdateUIState(std::string_view event)
{
    if (app_.objMainForm)
        app_.objMainForm->UpdateUIState(event);
}

void ProgramNeighbours::setMenuEnabled(std::string_view menu, bool enabled)
{
    if (app_.objMainForm)
        app_.objMainForm->menus().setEnabled(menu, enabled);
}

void ProgramNeighbours::showHelp(int32_t context)
{
    HELPAPI(app_.defaults.HelpFileName, *services_.help).help_contents(context);
}

// Started by its full path in the program's own folder, never looked up on
// the search path.
bool ProgramNeighbours::startProgram(const std::string& name)
{
    const QString path = QString::fromStdString(Paths::besideThisProgram(name).string());
    // Does not wait for the program to end: true means that it was started, not that it did its
    // work.
    if (QProcess::startDetached(path, {}))
        return true;
    Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title),
                               QStringLiteral("The program %1 cannot be started.").arg(path),
                               PromptButtons::Ok, PromptIcon::Warning);
    return false;
}

// The acquisition of the program keeps the card and what its calibration
// says; without it there is no card.
int16_t ProgramNeighbours::CardCode()
{
    // The cast gives null both when there is no acquisition and when the service is of another
    // type; either way the code is 0.
    const auto* acquisition = dynamic_cast<const AcquisitionService*>(services_.acquisition.get());
    return acquisition ? int16_t(acquisition->card.CardCode) : 0;
}

bool ProgramNeighbours::ThreePhaseSystem()
{
    const auto* acquisition = dynamic_cast<const AcquisitionService*>(services_.acquisition.get());
    // Without the program's own acquisition the system counts as not three-phase.
    return acquisition && acquisition->calibration.ThreePhaseSystem;
}

// Without the program's acquisition or its database, "Ini" tells the
// operator what it cannot read.
std::optional<std::string> ProgramNeighbours::acquisitionRefusal()
{
    auto* acquisition = dynamic_cast<AcquisitionService*>(services_.acquisition.get());
    // An empty result here means that the acquisition was not asked, not that it accepted the
    // setup.
    if (!acquisition || !app_.TestDb)
        return std::nullopt;
    // Built afresh from the current setup, so a change made since the last call is taken into
    // account.
    return acquisition->objAD().refusal(AcquisitionSetup::from(app_.setup, 0));
}

// This and the other test window calls use the service without a check, so the frame must have
// filled it before the setup calls them.
void ProgramNeighbours::unloadTestWindow(TestWindowKind window) { services_.testWindows->unloadTestWindow(window); }

void ProgramNeighbours::showTestWindow(TestWindowKind window, const std::string& caption)
{
    services_.testWindows->showTestWindow(window, caption);
}

// The test run shows the inrush readings itself when it prepares the test.
void ProgramNeighbours::showInrushReadings() {}

void ProgramNeighbours::copyCharts(TestWindowKind window, bool topCharts)
{
    services_.testWindows->copyCharts(window, topCharts);
}

void ProgramNeighbours::prepareTest(TestWindowKind window) { services_.testWindows->prepareTest(window); }

void ProgramNeighbours::showInstructionWindow(const std::optional<std::string>& caption, const std::string& text)
{
    services_.testWindows->showInstructionWindow(caption, text);
}

void ProgramNeighbours::unloadInstructionWindow() { services_.testWindows->unloadInstructionWindow(); }

void ProgramNeighbours::setFixedValuesAccepted(bool accepted)
{
    services_.testWindows->setFixedValuesAccepted(accepted);
}

bool ProgramNeighbours::testNumberRequested() { return services_.testWindows->testNumberRequested(); }

void ProgramNeighbours::showTestNumberWindow() { services_.testWindows->showTestNumberWindow(); }

void ProgramNeighbours::clearPowerIsOn() { services_.source->clearPowerIsOn(); }

// The source link names no models of the compensation mode yet.
bool ProgramNeighbours::sourceNeedsCompensation() { return false; }

// Held by the shared SourceLink, not in the setup record, so loading a setup record does not by
// itself change it.
int16_t ProgramNeighbours::InterfaceType() { return SourceLink::instance().InterfaceType; }

void ProgramNeighbours::setInterfaceType(int16_t type) { SourceLink::instance().InterfaceType = type; }

// The source control panel scans for the source, shown while it does.
std::string ProgramNeighbours::identifySource(int16_t sourceChoice, const std::string& voltage,
                                              const std::string& frequency)
{
    SourceState& source = SourceState::instance();
    // The choice and the nominal texts are put in place before the scan starts.
    source.SourceChoice = sourceChoice;
    SourceControlPanel& panel = frmMainSourceControl::instance().panel();
    panel.controls.txtNom[0] = QString::fromStdString(voltage);
    panel.controls.txtNom[1] = QString::fromStdString(frequency);
    panel.controls.chkOutput = false;
    panel.setVisible(true);
    const QString found = panel.qv_identify();
    panel.setVisible(false);
    // An empty name means that nothing was found. Both fields are written after each scan, so a
    // scan that finds nothing also wipes the name left by an earlier success.
    source.SourceIdentified = !found.isEmpty();
    source.PowerSourceName = found;
    return found.toStdString();
}

std::string ProgramNeighbours::sourceScanProblem() { return SourceState::instance().ScanProblem.toStdString(); }

void ProgramNeighbours::setSerialLink(int16_t port, int32_t baud)
{
    // Changes only the values held in SourceState, the ones that serialLink() gives back.
    SourceState::instance().SavedComPort = port;
    SourceState::instance().SavedBaud = baud;
}

void ProgramNeighbours::serialLink(int16_t& port, int32_t& baud)
{
    port = SourceState::instance().SavedComPort;
    baud = SourceState::instance().SavedBaud;
}

void ProgramNeighbours::linkSettingsChanged()
{
    // Both objects load their own settings, so both are told; refreshing one alone could leave the
    // other on old values.
    SourceLink::instance().loadSettings();
    SourceState::instance().loadSettings();
}

void ProgramNeighbours::viewBus() { frmMainSourceControl::instance().panel().qv_view_bus(); }

} // namespace harlo
