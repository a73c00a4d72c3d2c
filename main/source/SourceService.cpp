/*
 * Passes the frame's requests on to the shared source control panel and source state. Switches
 * become the panel's integers, with true sent as -1, while the two clear calls only reset a flag
 * and send nothing.
 */
#include "SourceService.h"

#include "SourceState.h"
#include "clsSourceControl.h"
#include "frmMainSourceControl.h"

namespace harlo {

void SourceService::loadPanel(std::string_view helpFileName) { frmMainSourceControl::instance().Form_Load(helpFileName); }

void SourceService::qv_SetLUMET(bool on)
{
    frmMainSourceControl::instance().panel().qv_SetLUMET(on ? clsSourceControl::True : 0);
}

void SourceService::qv_SetImpedance(float resistance, float reactance, bool off)
{
    frmMainSourceControl::instance().panel().qv_SetImpedance(resistance, reactance, off ? clsSourceControl::True : 0);
}

// With the flag cleared, clsSourceControl::check_source identifies the source anew instead of
// reusing the stored name.
void SourceService::clearSourceVerified() { SourceState::instance().SourceIdentified = false; }

void SourceService::clearPowerIsOn() { SourceState::instance().PowerIsOn = false; }

} // namespace harlo
