#pragma once

#include <filesystem>
#include <string>

namespace harlo {

// Why a data file cannot be replayed, as the file itself shows it, for the
// message after the analysis library refused it with no more than a code:
// the system's reason when it cannot be opened or read, a folder or other
// file that is no regular file, an empty file, a file that ends inside its
// header, or the header field that holds a value the analysis cannot use
// (not finite, or out of its range), by name. Empty when the file's header
// is whole and usable.
std::string dataFileRefusal(const std::filesystem::path& file);

} // namespace harlo
