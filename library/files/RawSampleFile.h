#pragma once

#include "BinaryFile.h"
#include "FileHeader.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace harlo {

// A raw sample file (and a simulation file, which has the same form): the
// header, then the interleaved 16-bit samples of every block, scan after
// scan, with no separators.
class RawSampleFileWriter {
public:
    FileStatus create(const std::filesystem::path& path, const FileHeader& header);
    FileStatus append(std::span<const int16_t> samples);
    FileStatus close();
    bool isOpen() const { return file_.isOpen(); }

private:
    BinaryFile file_;
};

class RawSampleFileReader {
public:
    FileStatus open(const std::filesystem::path& path);
    // Opens the file (its header checked) with the next read starting
    // `byteOffset` bytes from the start of the file, inside the header or not.
    FileStatus openAt(const std::filesystem::path& path, std::uint64_t byteOffset);
    void close() { file_.close(); }
    bool isOpen() const { return file_.isOpen(); }

    const FileHeader& header() const { return header_; }

    // Samples read into the front of `samples`: fewer than asked at the end
    // of the file (a lone trailing byte is no sample) or on a read error.
    std::size_t read(std::span<int16_t> samples);
    bool readFailed() const { return file_.readFailed(); }

private:
    BinaryFile file_;
    FileHeader header_;
    std::uint64_t samplesLeft_ = 0;
};

} // namespace harlo
