/*
 * Reads the defaults text line by line and returns the last flag set for the voltage page, or the
 * caller's value when no line sets one.
 */
#include "ReportDefaults.h"

#include "NumberText.h"
#include "WholeFile.h"

#include <sstream>

namespace harlo {

bool readVoltagePage(const std::filesystem::path& defaultsFile, bool current, std::string* whyNot)
{
    std::string unread;
    std::istringstream file(readFileIfThere(defaultsFile, unread));
    if (whyNot)
        *whyNot = unread;
    std::string line;
    while (file && std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The compared text runs through the first "=", so "VOLTAGEPAGE=1", without the blank,
        // does not match.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || line.compare(0, equals + 1, "VOLTAGEPAGE =") != 0)
            continue;
        const std::optional<bool> flag = toBoolean(std::string_view(line).substr(equals + 1));
        if (!flag)
            break;
        current = *flag;
    }
    return current;
}

} // namespace harlo
