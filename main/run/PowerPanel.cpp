/*
 * Sets the power panel's visibility, picture and text through the host from one flag, so picture
 * and text always agree.
 */
#include "PowerPanel.h"

#include "Paths.h"
#include "RunHost.h"

#include <string>

namespace harlo {

void showPowerPanel(RunHost& host, bool on)
{
    host.setStatusVisible(PowerPanel, true);
    host.setStatusPicture(PowerPanel, Paths::inProgram(on ? Paths::PowerOnPicture : Paths::PowerOffPicture));
    host.setStatusText(PowerPanel, (on ? "POWER IS ON" : "POWER IS OFF") + std::string(30, ' '));
}

} // namespace harlo
