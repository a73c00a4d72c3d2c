#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace harlo {

// Writes a file whole or not at all (documents, report input files): the
// bytes go to a temporary file in the same folder, which is renamed over the old file only when every byte is
// written. A failure leaves the old file as it was and no temporary file.
class AtomicFile {
public:
    // Writes the bytes to an open descriptor; false on failure. Tests give
    // one that fails part of the way.
    using Writer = std::function<bool(int descriptor, std::string_view bytes)>;

    static bool writeAll(int descriptor, std::string_view bytes);

    // An empty text, or why the file could not be written, with the
    // system's reason.
    static std::string write(const std::filesystem::path& file, std::string_view bytes,
                             const Writer& writer = writeAll);
};

} // namespace harlo
