#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace harlo {

// A file read or written as raw bytes. Every call reports what it did; a
// file that is not open reads nothing and writes nothing.
class BinaryFile {
public:
    BinaryFile() = default;

    // Buffered: writes gather in memory until the file is flushed or
    // closed. WriteThrough: each write reaches the kernel before it returns,
    // and nothing of a failed write stays behind to be written later.
    enum class Writes { Buffered, WriteThrough };

    static BinaryFile openForReading(const std::filesystem::path& path);
    // Creates the file, or empties an existing one.
    static BinaryFile createForWriting(const std::filesystem::path& path, Writes writes = Writes::Buffered);
    // Takes over a stream opened elsewhere (e.g. without following links).
    static BinaryFile adopt(std::FILE* stream);

    bool isOpen() const { return stream_ != nullptr; }

    // Bytes read: fewer than asked at the end of the file or on an error.
    std::size_t read(void* buffer, std::size_t bytes);
    // True when every byte was handed to the file. Once a write has failed,
    // the file takes no further byte.
    bool write(const void* buffer, std::size_t bytes);
    bool seek(std::uint64_t offset);
    // Cuts the file to its first `bytes` (after a write that failed part of
    // the way); true when it is that long now.
    bool truncate(std::uint64_t bytes);
    // The file's length in bytes now, or 0 when it is not open.
    std::uint64_t size() const;
    // True when a read stopped on an error rather than at the end.
    bool readFailed() const;
    // Flushes what was written, and waits until the kernel has it on its
    // disk; true when everything written so far reached the file.
    bool sync();
    // True when everything written reached the file. Closing twice is harmless.
    bool close();

private:
    struct Closer {
        void operator()(std::FILE* stream) const noexcept { std::fclose(stream); }
    };
    std::unique_ptr<std::FILE, Closer> stream_;
    bool writeFailed_ = false;
};

template <typename Record>
bool writeRecord(BinaryFile& file, const Record& record, std::size_t bytes = sizeof(Record))
{
    return file.write(&record, bytes);
}

// Reads up to `bytes` of the record in place; returns the bytes read.
template <typename Record>
std::size_t readRecord(BinaryFile& file, Record& record, std::size_t bytes = sizeof(Record))
{
    return file.read(&record, bytes);
}

} // namespace harlo
