/*
 * Wraps a C stream that the object owns and closes when it is destroyed. A failed write or sync
 * sets a mark that makes later writes and syncs return false at once; close() reports the mark and
 * clears it. Reads and seeks ignore it.
 */
#include "BinaryFile.h"

#include "InputFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace harlo {

BinaryFile BinaryFile::openForReading(const std::filesystem::path& path)
{
    return adopt(InputFile(path).stream().release());
}

BinaryFile BinaryFile::createForWriting(const std::filesystem::path& path, Writes writes)
{
    BinaryFile file = adopt(std::fopen(path.c_str(), "wbe"));
    // Buffering has to be switched off before the first write to the stream.
    if (file.isOpen() && writes == Writes::WriteThrough)
        std::setvbuf(file.stream_.get(), nullptr, _IONBF, 0);
    return file;
}

// A null stream gives a file that is not open, so callers can pass on a failed fopen unchecked.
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
    // After a failed write nothing more is written: what followed would no
    // longer sit where a reader looks for it.
    if (!stream_ || writeFailed_)
        return false;
    if (bytes != 0 && std::fwrite(buffer, 1, bytes, stream_.get()) != bytes)
        writeFailed_ = true;
    return !writeFailed_;
}

bool BinaryFile::seek(std::uint64_t offset)
{
    return stream_ && std::fseek(stream_.get(), static_cast<long>(offset), SEEK_SET) == 0;
}

bool BinaryFile::truncate(std::uint64_t bytes)
{
    return stream_ && ftruncate(fileno(stream_.get()), static_cast<off_t>(bytes)) == 0;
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

bool BinaryFile::sync()
{
    if (!stream_ || writeFailed_)
        return false;
    // fsync covers only what the kernel already holds, so the stream's buffer is flushed first.
    if (std::fflush(stream_.get()) != 0 || fsync(fileno(stream_.get())) != 0)
        writeFailed_ = true;
    return !writeFailed_;
}

bool BinaryFile::close()
{
    if (!stream_)
        return true;
    const bool flushed = std::fflush(stream_.get()) == 0;
    // Runs even when the flush failed. fclose ends the stream whatever it returns, so release()
    // keeps the unique_ptr from closing it again.
    const bool closed = std::fclose(stream_.release()) == 0;
    const bool ok = flushed && closed && !writeFailed_;
    writeFailed_ = false;
    return ok;
}

} // namespace harlo
