#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

namespace harlo {

// One text file of a conversion, created anew and written through a
// buffer. Every failure throws ConversionFailure naming the file: the
// converter makes no folder, so a missing one is said as such.
class TextOutputFile {
public:
    explicit TextOutputFile(std::filesystem::path path);
    ~TextOutputFile();
    TextOutputFile(const TextOutputFile&) = delete;
    TextOutputFile& operator=(const TextOutputFile&) = delete;

    void write(std::string_view text);
    // Writes out the buffer and closes the file; throws when a byte did not
    // reach it.
    void close();

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::unique_ptr<char[]> buffer_;
    std::ofstream out_;
};

} // namespace harlo
