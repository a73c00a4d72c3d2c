#include "BinaryFile.h"

#include <sys/stat.h>

namespace harlo {

BinaryFile BinaryFile::openForReading(const std::filesystem::path& path)
{
    return adopt(std::fopen(path.c_str(), "rbe"));
}

BinaryFile BinaryFile::createForWriting(const std::filesystem::path& path)
{
    return adopt(std::fopen(path.c_str(), "wbe"));
}

BinaryFile BinaryFile::adopt(std::FILE* stream)
{
    BinaryFile file;
    file.stream_.reset(stream);
    return file;
}

std::size_t BinaryFile::read(void* buffer, std::size_t bytes)
{
    if (!stream_ || bytes == 0)
        return 0;
    return std::fread(buffer, 1, bytes, stream_.get());
}

bool BinaryFile::write(const void* buffer, std::size_t bytes)
{
    if (!stream_)
        return false;
    if (bytes != 0 && std::fwrite(buffer, 1, bytes, stream_.get()) != bytes)
        writeFailed_ = true;
    return !writeFailed_;
}

bool BinaryFile::seek(std::uint64_t offset)
{
    return stream_ && std::fseek(stream_.get(), static_cast<long>(offset), SEEK_SET) == 0;
}

std::uint64_t BinaryFile::size() const
{
    struct stat info {};
    if (!stream_ || fstat(fileno(stream_.get()), &info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

bool BinaryFile::readFailed() const
{
    return stream_ && std::ferror(stream_.get()) != 0;
}

bool BinaryFile::close()
{
    if (!stream_)
        return true;
    const bool flushed = std::fflush(stream_.get()) == 0;
    const bool closed = std::fclose(stream_.release()) == 0;
    const bool ok = flushed && closed && !writeFailed_;
    writeFailed_ = false;
    return ok;
}

} // namespace harlo
