#pragma once

class QApplication;

namespace harlo {

struct AppState;
struct FrameServices;

// Runs the main program: prepares the program folder, runs start-up and then
// the interface until the main window closes. Returns the exit code.
int runProgram(QApplication& application, AppState& state, FrameServices& services);

} // namespace harlo
