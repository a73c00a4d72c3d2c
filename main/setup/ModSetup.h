#pragma once

#include "harlo_zarnl.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace harlo {

struct AppState;
struct SetupState;
class SetupFormAccess;

// "Save" writes the setup record into its setup text file in the program
// folder and gives back the file's path; it also stamps the program's
// version into the version record. Any other mode loads the file at path
// into the setup record. A file that cannot be written or loaded is named
// to the operator with the reason, and false comes back; a refused load
// leaves the setup as it was.
bool SetupFile(const std::string& mode, std::filesystem::path& path, AppState& app, SetupState& state);

// Puts the setup form (loading it when needed) into its editing mode: 1
// editable, 3 view only; any other mode changes nothing.
void SetSetupFormMode(int16_t mode, SetupFormAccess& forms);

// True when the test that has just run analysed a window: the harmonics
// window number above 0, or a flicker window number of 1 or more.
bool HasTestData(const setup_struct& setup, const harlo_output& output, const harlo_output_f& flickerOutput);

} // namespace harlo
