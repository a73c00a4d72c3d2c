#pragma once

#include <filesystem>
#include <string>

namespace harlo {

// Whether the report wants its voltage page, from the line "VOLTAGEPAGE ="
// of the defaults file (the blank before "=" is part of the key; the last
// such line counts). A value that is no flag ends the reading: what earlier
// lines set stays. Without the file, `current` stays; so it does when the
// file is there but cannot be read, and then `whyNot` (when given) says why.
bool readVoltagePage(const std::filesystem::path& defaultsFile, bool current, std::string* whyNot = nullptr);

} // namespace harlo
