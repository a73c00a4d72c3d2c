#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace harlo {

// One text file of a conversion, created anew in its folder, which must
// exist, and written through a buffer. Every failure throws
// ConversionFailure naming the file and the system's reason.
class TextOutputFile {
public:
    explicit TextOutputFile(std::filesystem::path path);
    // A file left open by a failed conversion keeps what its buffer holds,
    // quietly: the failure that stopped the conversion is the one the
    // operator hears of.
    ~TextOutputFile();
    TextOutputFile(const TextOutputFile&) = delete;
    TextOutputFile& operator=(const TextOutputFile&) = delete;

    void write(std::string_view text);
    // Writes out the buffer and closes the file; throws when a byte did not
    // reach it.
    void close();

    const std::filesystem::path& path() const { return path_; }
    // Closed with every byte in it.
    bool complete() const { return descriptor_ < 0 && !failed_; }

private:
    void writeOut();
    [[noreturn]] void fail(int errorNumber);

    std::filesystem::path path_;
    int descriptor_ = -1;
    bool failed_ = false;
    std::string buffer_;
};

// The text files of one conversion, in the order they were created, so that
// a conversion that fails can name the files it left incomplete, and only
// those.
class TextOutputFiles {
public:
    TextOutputFile& create(const std::filesystem::path& path);
    void closeAll();

    bool anyCreated() const { return !files_.empty(); }
    std::vector<std::filesystem::path> incomplete() const;

private:
    std::vector<std::unique_ptr<TextOutputFile>> files_;
};

} // namespace harlo
