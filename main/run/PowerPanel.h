#pragma once

namespace harlo {

class RunHost;

// Panel 3 of the main window's status bar: the state of the source's output.
constexpr int PowerPanel = 3;

// Shows the panel with the picture and the text of the output on or off.
void showPowerPanel(RunHost& host, bool on);

} // namespace harlo
