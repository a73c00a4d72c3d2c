/*
 * Opens, reads, checks and removes files without following a link in the last part of the path.
 * For writing, a descriptor is opened here and adopt() makes it a stream once it proves to be a
 * regular file; reading goes through InputFile with links refused. Where the owner matters, it is
 * checked on the descriptor that is already open, so the check and the read concern the same file
 * even if the name is replaced in between.
 */
#include "SystemFile.h"

#include "InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace harlo {
namespace {

// Takes over `fd`: it ends up closed or owned by the returned stream. A negative `fd` gives null
// with errno as open() left it.
FilePtr adopt(int fd, const char* mode)
{
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Set after close(), which may itself change errno.
        errno = EINVAL;
        return nullptr;
    }
    std::FILE* file = fdopen(fd, mode);
    // fdopen() takes the descriptor over only when it succeeds.
    if (!file)
        ::close(fd);
    return FilePtr(file);
}

std::string systemReason(int error) { return std::strerror(error); }

// Why a file of the system folder that is there is not read; empty when
// there is no file of that name.
std::string openRefusal(const InputFile& file)
{
    switch (file.refusal()) {
    case InputFile::Refusal::None:
    case InputFile::Refusal::Missing: return {};
    case InputFile::Refusal::Link: return "the file is a symbolic link, which is not followed";
    case InputFile::Refusal::NotRegular: return "the file is not a regular file";
    case InputFile::Refusal::Unopened: return "the file cannot be opened: " + file.reason();
    case InputFile::Refusal::Unread: return "the file cannot be read: " + file.reason();
    }
    return {};
}

} // namespace

FilePtr openSystemFileForWrite(const std::filesystem::path& path, CreateMode mode)
{
    // O_CREAT stands for all three modes, so Replace and Append also create a missing file.
    // O_CLOEXEC keeps the descriptor out of programs started later by exec.
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    const char* streamMode = "wb";
    switch (mode) {
    case CreateMode::Exclusive: flags |= O_EXCL; break;
    case CreateMode::Replace: flags |= O_TRUNC; break;
    // With O_APPEND each write goes to the current end, even when another process has added to the
    // file meanwhile.
    case CreateMode::Append: flags |= O_APPEND; streamMode = "ab"; break;
    }
    // The 0600 applies only to a file this call creates; an existing one keeps its permissions.
    return adopt(::open(path.c_str(), flags, 0600), streamMode);
}

FilePtr openSystemFileForRead(const std::filesystem::path& path)
{
    return InputFile(path, InputFile::Links::Refuse).stream();
}

std::optional<std::string> readSystemFile(const std::filesystem::path& path)
{
    return InputFile(path, InputFile::Links::Refuse).readAll();
}

std::optional<std::string> readOwnedSystemFile(const std::filesystem::path& path)
{
    std::string refusal;
    return readOwnedSystemFile(path, refusal);
}

std::optional<std::string> readOwnedSystemFile(const std::filesystem::path& path, std::string& refusal)
{
    refusal.clear();
    InputFile file(path, InputFile::Links::Refuse);
    if (!file.isOpen()) {
        refusal = openRefusal(file);
        return std::nullopt;
    }
    struct stat info {};
    if (fstat(file.descriptor(), &info) != 0) {
        refusal = "the file cannot be examined: " + systemReason(errno);
        return std::nullopt;
    }
    // With effective user id 1000, owners 1000 and 0 pass and 1001 is refused.
    if (info.st_uid != geteuid() && info.st_uid != 0) {
        refusal = "the file belongs to another user (user id " + std::to_string(info.st_uid)
                + "), and a file that another user could have put there is not trusted";
        return std::nullopt;
    }
    std::optional<std::string> content = file.readAll();
    // Asked again here, since a file that opened can still fail while it is read.
    if (!content)
        refusal = openRefusal(file);
    return content;
}

bool removeSystemFile(const std::filesystem::path& path)
{
    struct stat info {};
    // A name that is already gone is the wanted result; another failure of lstat() leaves that
    // unknown and gives false.
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    // Folders, FIFOs and devices are left in place.
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        return false;
    return ::unlink(path.c_str()) == 0;
}

bool isRegularFileNoFollow(const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool nameTaken(const std::filesystem::path& path)
{
    std::error_code error;
    // An error other than absence, such as a folder that may not be searched, does not give
    // not_found, so the name counts as taken.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

} // namespace harlo
