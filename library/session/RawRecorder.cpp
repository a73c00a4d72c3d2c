/*
 * Collects blocks in a buffer and writes them to the sample file in larger pieces, keeping their
 * order. A recording runs from start through any number of appends to finish, which writes the
 * rest. The first failed append is remembered and stops further recording until the next start.
 */
#include "RawRecorder.h"

namespace harlo {

FileStatus RawRecorder::start(const std::filesystem::path& path, const FileHeader& header)
{
    // A recording still running is completed first; its result is dropped.
    finish();
    blockCount_ = 0;
    samplesRecorded_ = 0;
    failed_ = false;
    buffer_.clear();
    buffer_.reserve(kBufferSamples);
    return file_.create(path, header);
}

FileStatus RawRecorder::flush()
{
    if (buffer_.empty())
        return FileStatus::Ok;
    const FileStatus status = file_.append(buffer_);
    // Emptied even when the write failed, so the same samples are never written twice.
    buffer_.clear();
    return status;
}

FileStatus RawRecorder::append(std::span<const int16_t> samples)
{
    if (!file_.isOpen())
        return FileStatus::CannotOpen;
    if (failed_)
        return FileStatus::WriteFailed;
    FileStatus status = FileStatus::Ok;
    // With 200000 samples buffered, 100000 more would exceed 262144, so the 200000 are written
    // first. A block larger than the whole buffer then goes straight to the file, still in order.
    if (buffer_.size() + samples.size() > kBufferSamples)
        status = flush();
    if (status == FileStatus::Ok && samples.size() > kBufferSamples)
        status = file_.append(samples);
    else if (status == FileStatus::Ok)
        buffer_.insert(buffer_.end(), samples.begin(), samples.end());
    if (status != FileStatus::Ok) {
        failed_ = true;
        return status;
    }
    // Counts blocks accepted, which may still be in the buffer.
    blockCount_ += 1;
    samplesRecorded_ += samples.size();
    return FileStatus::Ok;
}

FileStatus RawRecorder::finish()
{
    if (!file_.isOpen())
        return FileStatus::Ok;
    // After a failure nothing more is written, but the file is still closed. The write error takes
    // precedence over the result of closing.
    const FileStatus flushed = failed_ ? FileStatus::WriteFailed : flush();
    const FileStatus closed = file_.close();
    buffer_ = {};
    return flushed == FileStatus::Ok ? closed : flushed;
}

} // namespace harlo
