/*
 * Opens a name for reading and keeps the descriptor only when it proves to be a regular file. Each
 * failure goes to refuse(), which closes the descriptor and records its kind and text together.
 * stream() and release() give the descriptor away and leave the object closed, while readAll()
 * reads through it and keeps it.
 */
#include "InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace harlo {
namespace {

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "something else";
}

std::string notRegularText(mode_t mode) { return std::string("it is ") + kindOf(mode) + ", not a regular file"; }

} // namespace

InputFile::InputFile(const std::filesystem::path& file, Links links)
{
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    descriptor_ = ::open(file.c_str(), flags);
    if (descriptor_ < 0) {
        const int error = errno;
        // With O_NOFOLLOW, open() fails with ELOOP on a link at the end of the path. When links
        // are followed, ELOOP means too many of them and counts as Unopened.
        if (error == ELOOP && links == Links::Refuse)
            refuse(Refusal::Link, "it is a symbolic link, which is not followed");
        else
            refuse(error == ENOENT ? Refusal::Missing : Refusal::Unopened, std::strerror(error));
        return;
    }
    struct stat info {};
    // Asked of the descriptor, not the name, so the answer is about the very file that was opened.
    // The error text is made before refuse() closes, since a close may change errno.
    if (::fstat(descriptor_, &info) != 0) {
        refuse(Refusal::Unopened, std::strerror(errno));
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        refuse(Refusal::NotRegular, notRegularText(info.st_mode));
        return;
    }
    // The file is a regular one: its reads wait for the disk as any others.
    const int status = ::fcntl(descriptor_, F_GETFL);
    if (status < 0 || ::fcntl(descriptor_, F_SETFL, status & ~O_NONBLOCK) != 0) {
        refuse(Refusal::Unopened, std::strerror(errno));
        return;
    }
    size_ = static_cast<std::uint64_t>(info.st_size);
}

InputFile::~InputFile() { close(); }

InputFile::InputFile(InputFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), refusal_(other.refusal_), reason_(std::move(other.reason_)),
      size_(other.size_)
{
}

InputFile& InputFile::operator=(InputFile&& other) noexcept
{
    // Assigning an object to itself would otherwise close the descriptor it is to keep.
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
        refusal_ = other.refusal_;
        reason_ = std::move(other.reason_);
        size_ = other.size_;
    }
    return *this;
}

int InputFile::release() { return std::exchange(descriptor_, -1); }

FilePtr InputFile::stream()
{
    if (!isOpen())
        return nullptr;
    std::FILE* stream = ::fdopen(descriptor_, "rb");
    if (!stream) {
        refuse(Refusal::Unopened, std::strerror(errno));
        return nullptr;
    }
    // The stream closes the descriptor from here on; keeping it here too would close it twice.
    descriptor_ = -1;
    return FilePtr(stream);
}

std::optional<std::string> InputFile::readAll()
{
    if (!isOpen())
        return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(descriptor_, buffer, sizeof buffer);
        if (got > 0) {
            content.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            return content;
        } else if (errno != EINTR) {
            // What was read before the failure is dropped; a read that a signal interrupted goes
            // round again instead.
            refuse(Refusal::Unread, std::strerror(errno));
            return std::nullopt;
        }
    }
}

void InputFile::refuse(Refusal refusal, std::string reason)
{
    close();
    refusal_ = refusal;
    reason_ = std::move(reason);
}

void InputFile::close()
{
    if (descriptor_ >= 0)
        ::close(std::exchange(descriptor_, -1));
}

std::string notRegularFileReason(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    return notRegularText(info.st_mode);
}

} // namespace harlo
