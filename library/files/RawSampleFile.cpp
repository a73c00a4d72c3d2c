/*
 * Stores 16-bit samples behind a checked session header and reads them back, with the shared
 * header functions doing the opening and checking. The reader works out once, at opening, how many
 * whole samples lie between its start and the end of the file, and each read draws on that count.
 */
#include "RawSampleFile.h"

#include <algorithm>

namespace harlo {

FileStatus RawSampleFileWriter::create(const std::filesystem::path& path, const FileHeader& header)
{
    return createWithHeader(file_, path, header);
}

FileStatus RawSampleFileWriter::append(std::span<const int16_t> samples)
{
    if (!file_.isOpen())
        return FileStatus::CannotOpen;
    return file_.write(samples.data(), samples.size_bytes()) ? FileStatus::Ok : FileStatus::WriteFailed;
}

FileStatus RawSampleFileWriter::close()
{
    return file_.close() ? FileStatus::Ok : FileStatus::WriteFailed;
}

FileStatus RawSampleFileReader::open(const std::filesystem::path& path)
{
    return openAt(path, kFileHeaderSize);
}

FileStatus RawSampleFileReader::openAt(const std::filesystem::path& path, std::uint64_t byteOffset)
{
    const FileStatus status = openWithHeader(file_, path, header_);
    if (status != FileStatus::Ok)
        return status;
    const std::uint64_t size = file_.size();
    // The header read has already left the file at kFileHeaderSize, so only another offset needs a
    // seek.
    if (byteOffset != kFileHeaderSize && !file_.seek(byteOffset)) {
        file_.close();
        return FileStatus::ReadFailed;
    }
    // A start at or past the end gives 0, where the unsigned subtraction would wrap. Five bytes
    // left give 2 samples.
    samplesLeft_ = byteOffset < size ? (size - byteOffset) / sizeof(int16_t) : 0;
    return FileStatus::Ok;
}

std::size_t RawSampleFileReader::read(std::span<int16_t> samples)
{
    // Never more than the whole samples left, so that a lone trailing byte
    // cannot change half of a sample in the caller's buffer.
    const std::size_t wanted = std::min<std::uint64_t>(samples.size(), samplesLeft_);
    const std::size_t got = file_.read(samples.data(), wanted * sizeof(int16_t)) / sizeof(int16_t);
    samplesLeft_ -= got;
    return got;
}

} // namespace harlo
