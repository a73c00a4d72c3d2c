/*
 * Collects text in memory and writes it to a file descriptor in large pieces, turning failures
 * into ConversionFailure. A file counts as complete only after close has succeeded, so
 * TextOutputFiles can list the others after a failure.
 */
#include "TextOutputFile.h"

#include "AtomicFile.h"
#include "ConversionFailure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace harlo {
namespace {

constexpr std::size_t BufferBytes = 256 * 1024;

std::string reasonOf(int errorNumber)
{
    return errorNumber != 0 ? std::strerror(errorNumber) : "the write stopped short";
}

} // namespace

TextOutputFile::TextOutputFile(std::filesystem::path path) : path_(std::move(path))
{
    descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor_ < 0)
        throw ConversionFailure("The text file " + path_.string() + " cannot be created: " + reasonOf(errno) + ".");
    buffer_.reserve(BufferBytes);
}

TextOutputFile::~TextOutputFile()
{
    if (descriptor_ < 0)
        return;
    // After a failed write an unknown part of the buffer may already be in the file, so it is not
    // written a second time.
    if (!failed_)
        AtomicFile::writeAll(descriptor_, buffer_);
    ::close(descriptor_);
}

void TextOutputFile::write(std::string_view text)
{
    buffer_ += text;
    if (buffer_.size() >= BufferBytes)
        writeOut();
}

void TextOutputFile::close()
{
    if (descriptor_ < 0)
        return;
    writeOut();
    const int descriptor = descriptor_;
    // Given up before the call, so that the destructor does not close the same descriptor again
    // when this close fails.
    descriptor_ = -1;
    if (::close(descriptor) != 0)
        fail(errno);
}

void TextOutputFile::writeOut()
{
    // Cleared first, so that a failure that sets no error number is reported as a write that
    // stopped short.
    errno = 0;
    if (!AtomicFile::writeAll(descriptor_, buffer_))
        fail(errno);
    buffer_.clear();
}

void TextOutputFile::fail(int errorNumber)
{
    failed_ = true;
    throw ConversionFailure("The text file " + path_.string() + " cannot be written: " + reasonOf(errorNumber) + ".");
}

TextOutputFile& TextOutputFiles::create(const std::filesystem::path& path)
{
    files_.push_back(std::make_unique<TextOutputFile>(path));
    return *files_.back();
}

void TextOutputFiles::closeAll()
{
    // The first failure ends the loop; the files after it stay open and so are listed by
    // incomplete.
    for (auto& file : files_)
        file->close();
}

std::vector<std::filesystem::path> TextOutputFiles::incomplete() const
{
    std::vector<std::filesystem::path> paths;
    for (const auto& file : files_)
        if (!file->complete())
            paths.push_back(file->path());
    return paths;
}

} // namespace harlo
