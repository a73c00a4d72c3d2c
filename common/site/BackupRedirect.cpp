/*
 * Cuts the first line out of a Windows-1252 file and returns it as UTF-8.
 */
#include "BackupRedirect.h"

#include "Paths.h"
#include "SystemFile.h"
#include "Text.h"

#include <optional>

namespace harlo {

std::string readBackupDir(std::string_view redirectFile)
{
    const std::optional<std::string> content = readSystemFile(Paths::inSystem(redirectFile));
    if (!content)
        return {};
    // Without a newline, npos makes substr take the whole content.
    std::string line = content->substr(0, content->find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return cp1252ToUtf8(line);
}

} // namespace harlo
