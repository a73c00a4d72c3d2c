// The backup redirect file of the system folder, whose first line names the
// folder of a site's databases and backups. The folder is that line, Windows-
// 1252 text whatever bytes it holds: every byte of it comes back when the
// name is written in the file's code page again.

#include "BackupRedirect.h"
#include "FuzzSupport.h"
#include "Paths.h"
#include "Text.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace harlo::fuzz;
    const std::string_view bytes = bytesOf(data, size);
    writeFile(systemFolder() / harlo::Paths::ToolsBackupRedirect, bytes);
    const std::string folder = harlo::readBackupDir(harlo::Paths::ToolsBackupRedirect);

    std::string_view firstLine = bytes.substr(0, bytes.find('\n'));
    if (firstLine.ends_with('\r'))
        firstLine.remove_suffix(1);
    if (harlo::utf8ToCp1252(folder) != firstLine)
        fail("the backup folder \"" + folder + "\" is not the redirect file's first line");
    return 0;
}
