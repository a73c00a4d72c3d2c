#pragma once

#include <string>
#include <string_view>

namespace harlo {

// The data folder a site keeps its databases and backups in: the first line
// of a redirect file of the system folder (each program names its own). Empty
// when the file is missing or unreadable.
std::string readBackupDir(std::string_view redirectFile);

} // namespace harlo
