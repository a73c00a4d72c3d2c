/*
 * Replaces a file by filling a temporary one beside it and renaming that over the target. The
 * order is write, sync, close, rename; a failed step skips the rename, removes the temporary file
 * and returns the reason.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace harlo {

namespace fs = std::filesystem;

bool AtomicFile::writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        // write() may take fewer bytes than offered: if 4 of 10 are taken, the loop goes on with
        // the other 6. A call interrupted by a signal is repeated.
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string AtomicFile::write(const fs::path& file, std::string_view bytes, const Writer& writer)
{
    // The system's reason of the call that failed.
    const auto failure = [&file](int errorNumber) {
        return "The file " + file.string() + " cannot be written: " +
               (errorNumber != 0 ? std::strerror(errorNumber) : "the write stopped short") + ".";
    };
    std::string partial = file.string() + ".XXXXXX";
    // Cleared so that a writer that fails without setting errno is reported as stopping short.
    errno = 0;
    const int descriptor = mkstemp(partial.data());
    if (descriptor < 0)
        return failure(errno);
    // A document or report is read by whoever views it, as the old file
    // was; the temporary file starts private.
    const bool written = ::fchmod(descriptor, 0644) == 0 && writer(descriptor, bytes) && ::fsync(descriptor) == 0;
    // Saved before close(), which may overwrite errno.
    int errorNumber = written ? 0 : errno;
    const bool closed = ::close(descriptor) == 0;
    if (written && !closed)
        errorNumber = errno;
    std::error_code error;
    if (written && closed) {
        fs::rename(partial, file, error);
        errorNumber = error.value();
    }
    if (!written || !closed || error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return failure(errorNumber);
    }
    return {};
}

} // namespace harlo
