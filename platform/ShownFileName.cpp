/*
 * Finds the path on disk that a displayed text stands for when some bytes of the name could not be
 * shown. Text that has no replacement character, or that names something as it stands, is returned
 * at once. Otherwise the path is walked from its root, and each part not found as spelt is
 * compared with how the entries of the folder reached so far would show.
 */
#include "ShownFileName.h"

#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace harlo {
namespace {

bool isThere(const fs::path& name)
{
    std::error_code error;
    // The link itself is examined, so a dangling link counts as there.
    return fs::symlink_status(name, error).type() != fs::file_type::not_found;
}

// The one entry of the folder whose name shows as `shown`.
std::optional<fs::path> onlyEntryShownAs(const fs::path& folder, const fs::path& shown)
{
    const QString text = QString::fromStdString(shown.native());
    std::optional<fs::path> found;
    std::error_code error;
    // An empty folder is the start of a relative path. A folder that cannot be opened gives no
    // entries, hence no match.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, error)) {
        const fs::path name = entry.path().filename();
        if (QString::fromLocal8Bit(name.native()) != text)
            continue;
        // A second match makes the choice ambiguous, so neither is taken.
        if (found)
            return std::nullopt;
        found = name;
    }
    return found;
}

} // namespace

fs::path fileShownAs(const QString& text)
{
    const fs::path spelt = text.toStdString();
    if (!text.contains(QChar::ReplacementCharacter) || isThere(spelt))
        return spelt;
    fs::path found = spelt.root_path();
    for (const fs::path& part : spelt.relative_path()) {
        fs::path next = found / part;
        if (!isThere(next))
            if (const std::optional<fs::path> entry = onlyEntryShownAs(found, part))
                next = found / *entry;
        found = std::move(next);
    }
    return found;
}

} // namespace harlo
