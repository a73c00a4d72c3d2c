#include "AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace harlo {

namespace fs = std::filesystem;

bool AtomicFile::writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string AtomicFile::write(const fs::path& file, std::string_view bytes, const Writer& writer)
{
    const std::string failure = "The file " + file.string() + " cannot be written.";
    std::string partial = file.string() + ".XXXXXX";
    const int descriptor = mkstemp(partial.data());
    if (descriptor < 0)
        return failure;
    // A document or report is read by whoever views it, as the old file
    // was; the temporary file starts private.
    const bool written = ::fchmod(descriptor, 0644) == 0 && writer(descriptor, bytes) && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    std::error_code error;
    if (written && closed)
        fs::rename(partial, file, error);
    if (!written || !closed || error) {
        fs::remove(partial, error);
        return failure;
    }
    return {};
}

} // namespace harlo
