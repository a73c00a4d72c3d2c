#pragma once

#include "RawSampleFile.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace harlo {

// Records every block's raw samples into a raw sample file. The samples go
// to the file through a buffer of fixed size as the test runs, so a test of
// any length, or one that runs until the operator stops it, needs no more
// memory than that buffer and loses nothing already recorded if the
// program stops.
class RawRecorder {
public:
    static constexpr std::size_t kBufferSamples = 1 << 18;

    FileStatus start(const std::filesystem::path& path, const FileHeader& header);
    // Appends one block's samples; the running count of recorded blocks is
    // blockCount().
    FileStatus append(std::span<const int16_t> samples);
    // Writes what is buffered and closes the file. Harmless when not recording.
    FileStatus finish();

    bool isRecording() const { return file_.isOpen(); }
    int32_t blockCount() const { return blockCount_; }
    std::uint64_t samplesRecorded() const { return samplesRecorded_; }

private:
    FileStatus flush();

    RawSampleFileWriter file_;
    std::vector<int16_t> buffer_;
    int32_t blockCount_ = 0;
    std::uint64_t samplesRecorded_ = 0;
    bool failed_ = false;
};

} // namespace harlo
