#pragma once

#include <filesystem>
#include <string>

namespace harlo {

struct AppState;
struct SetupState;

// "Save" writes the setup record into its setup text file in the program
// folder and gives back the file's path; it also stamps the program's
// version into the version record. Any other mode loads the file at path
// into the setup record. A file that cannot be written or loaded is named
// to the operator with the reason, and false comes back; a refused load
// leaves the setup as it was.
bool SetupFile(const std::string& mode, std::filesystem::path& path, AppState& app, SetupState& state);

} // namespace harlo
