#include "WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace harlo {

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string* whyNot)
{
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    if (in)
        content << in.rdbuf();
    if (in && !in.bad())
        return content.str();
    // The stream keeps no reason; the system's is that of its failed call.
    if (whyNot)
        *whyNot = errno != 0 ? std::strerror(errno) : "it cannot be read";
    return std::nullopt;
}

} // namespace harlo
