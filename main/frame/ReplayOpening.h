#pragma once

#include <string>

namespace harlo {

struct AppState;
class AnalysisLibrary;

// Makes a stored test the test to replay: the analysis library reads the
// header of its data file into the run's records, and the replay's
// variables follow it (test mode, file names, start time, the class D
// variable-speed-drive companion, the waveshape limit). The header is read
// into copies first, so that a file that cannot be read leaves the current
// test as it was: false then, and why in `whyNot` when given. rawFile may be
// empty.
bool openStoredTest(AppState& state, AnalysisLibrary& analysis, const std::string& dataFile,
                    const std::string& rawFile, std::string* whyNot = nullptr);

} // namespace harlo
