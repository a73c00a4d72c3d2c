#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace harlo {

// Files in the shared system folder are opened without following links, so
// that a link planted there cannot redirect a write to another file.
struct FileCloser {
    void operator()(std::FILE* file) const noexcept { if (file) std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

enum class CreateMode {
    Exclusive, // fails when the name exists in any form
    Replace,   // truncates an existing regular file, never a link
    Append,    // appends to an existing regular file, never a link
};

// Opens for writing with mode 0600. Returns null (and leaves errno) on failure.
FilePtr openSystemFileForWrite(const std::filesystem::path& path, CreateMode mode);

// Opens an existing regular file for reading, never through a link.
FilePtr openSystemFileForRead(const std::filesystem::path& path);

// The whole content of a regular file, or nothing when it is absent, a link
// or unreadable.
std::optional<std::string> readSystemFile(const std::filesystem::path& path);

// The same, only when the file belongs to this user or to root: a file that
// another local user could have planted is not trusted.
std::optional<std::string> readOwnedSystemFile(const std::filesystem::path& path);
// The same, and, when there is a file of that name but it is not read, why
// not in `refusal` (a link, not a regular file, another user's, or the
// system's reason); `refusal` is empty when it is read or is not there.
std::optional<std::string> readOwnedSystemFile(const std::filesystem::path& path, std::string& refusal);

// Removes the file when it is a regular file or a link (the link itself);
// true when nothing of that name is left.
bool removeSystemFile(const std::filesystem::path& path);

bool isRegularFileNoFollow(const std::filesystem::path& path);

// Whether anything has that name: a file, a folder, or a link, even one that
// points nowhere.
bool nameTaken(const std::filesystem::path& path);

} // namespace harlo
