#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>

class QApplication;

namespace harlo {

struct AppState;
struct FrameServices;
class ProgramArguments;

// Answers the command line before any window exists: the help and the
// version on standard output (exit code 0), a refused command line on
// standard error (exit code 2). Nothing when the program is to run.
std::optional<int> answerCommandLine(const ProgramArguments& arguments);

// Runs the main program: prepares the program folder, runs start-up and then
// the interface until the main window closes. setupFile: the command line's
// setup file as the bytes of its name, empty for a new test. Returns the
// exit code.
int runProgram(QApplication& application, AppState& state, FrameServices& services, const std::string& setupFile);

} // namespace harlo
