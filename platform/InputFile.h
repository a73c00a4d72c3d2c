#pragma once

#include "SystemFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace harlo {

// A file opened to be read, the one way every reader of the system opens
// one. Opening never waits: a FIFO at the name would hold open() (and a
// device its first read) until another process writes, so the file is
// opened without blocking and only a regular file is kept. A folder is
// refused here too, instead of failing at its first read.
class InputFile {
public:
    enum class Links { Follow, Refuse };
    enum class Refusal {
        None,       // the file is open
        Missing,    // there is no file of that name
        Link,       // a symbolic link, and links are refused
        NotRegular, // a folder, FIFO, device or socket
        Unopened,   // the system refused to open it
        Unread,     // it was open, but a read failed
    };

    explicit InputFile(const std::filesystem::path& file, Links links = Links::Follow);
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    Refusal refusal() const { return refusal_; }
    // Why the file is not read, to follow its name after a colon: the
    // system's reason ("No such file or directory", "Permission denied"),
    // or what the name holds instead of a regular file ("it is a FIFO,
    // not a regular file"). Empty while nothing went wrong.
    const std::string& reason() const { return reason_; }

    // The file's length when it was opened: a reader that bounds what it
    // takes looks at it before reading.
    std::uint64_t size() const { return size_; }
    int descriptor() const { return descriptor_; }
    // Hands the descriptor over to the caller, who closes it.
    int release();
    // The file as a C stream, which then owns the descriptor; null when the
    // file is not open.
    FilePtr stream();
    // The bytes from where the file stands to its end; nothing when a read
    // fails, and then reason() says why.
    std::optional<std::string> readAll();

private:
    void refuse(Refusal refusal, std::string reason);
    void close();

    int descriptor_ = -1;
    Refusal refusal_ = Refusal::None;
    std::string reason_;
    std::uint64_t size_ = 0;
};

// Why a name that holds something other than a regular file is no file to
// read, in InputFile's words ("it is a FIFO, not a regular file"), told
// without opening it: for a file that must not be opened only to be looked
// at, as a database file whose locks this process holds, which any close of
// the file would drop. Empty for a regular file, and where nothing of that
// name can be looked at.
std::string notRegularFileReason(const std::filesystem::path& file);

} // namespace harlo
