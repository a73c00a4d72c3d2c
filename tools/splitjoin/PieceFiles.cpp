#include "PieceFiles.h"

#include "AtomicFile.h"
#include "InputFile.h"
#include "NumberText.h"
#include "ProgressPace.h"
#include "SystemFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace harlo::PieceFiles {
namespace fs = std::filesystem;
namespace {

// Bytes moved by one call: large enough that the calls cost nothing beside
// the copying, small enough that the progress is looked at often. Through
// this process the bytes go in smaller blocks, which stay in the cache
// between the read and the write.
constexpr std::size_t CallBytes = 1 << 20;
constexpr std::size_t BlockBytes = 128 << 10;

class CopyError {
public:
    explicit CopyError(std::string reason) : reason(std::move(reason)) {}
    std::string reason;
};

std::string systemReason() { return std::strerror(errno); }

// An open file, closed when it goes; close() says whether the last bytes
// reached it.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;

    int get() const { return fd_; }
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Opens a file to read, refusing anything but a plain file; a FIFO is not
// waited on.
Descriptor openedToRead(const fs::path& path)
{
    InputFile in(path);
    if (in.refusal() == InputFile::Refusal::NotRegular)
        throw CopyError(path.string() + " is not a file.");
    if (!in.isOpen())
        throw CopyError(path.string() + " cannot be opened: " + in.reason());
    return Descriptor(in.release());
}

// Creates a file that did not exist, never through a link: a name taken
// since it was checked is not written over.
Descriptor created(const fs::path& path)
{
    Descriptor out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (out.get() < 0)
        throw CopyError(path.string() + " cannot be created: " + systemReason());
    return out;
}

std::size_t readSome(const Descriptor& in, char* into, std::size_t bytes, const fs::path& path)
{
    for (;;) {
        const ssize_t got = ::read(in.get(), into, bytes);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw CopyError(path.string() + " cannot be read: " + systemReason());
    }
}

void writeAll(const Descriptor& out, const char* from, std::size_t bytes, const fs::path& path)
{
    if (!AtomicFile::writeAll(out.get(), std::string_view(from, bytes)))
        throw CopyError(path.string() + " cannot be written: " + systemReason());
}

// Moves bytes from the position of one open file to that of another: inside
// the kernel where the file systems allow it, so that no byte passes
// through this process, else through a block of memory.
class Copier {
public:
    // Up to `bytes` bytes; fewer only at the end of `in`, none there.
    std::size_t some(const Descriptor& in, const Descriptor& out, std::size_t bytes, const fs::path& inPath,
                     const fs::path& outPath)
    {
        bytes = std::min(bytes, CallBytes);
        while (inKernel_) {
            const ssize_t moved = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, bytes, 0);
            if (moved >= 0)
                return static_cast<std::size_t>(moved);
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
                throwFailure(inPath, outPath);
            inKernel_ = false; // the file systems cannot: through this process from now on
        }
        if (block_.empty())
            block_.resize(BlockBytes);
        const std::size_t got = readSome(in, block_.data(), std::min(bytes, block_.size()), inPath);
        writeAll(out, block_.data(), got, outPath);
        return got;
    }

private:
    [[noreturn]] static void throwFailure(const fs::path& inPath, const fs::path& outPath)
    {
        const bool writing = errno == ENOSPC || errno == EFBIG || errno == EDQUOT;
        throw CopyError((writing ? outPath : inPath).string() + (writing ? " cannot be written: " : " cannot be read: ") +
                        systemReason());
    }

    bool inKernel_ = true;
    std::vector<char> block_;
};

void closeWritten(Descriptor& out, const fs::path& path)
{
    if (!out.close())
        throw CopyError(path.string() + " cannot be written: " + systemReason());
}

// What the label says while piece `piece` has `copied` bytes: the count of
// the last whole ProgressBytes reached, in kilobytes ("Zip2@30KB").
std::string progressText(int32_t piece, int64_t copied)
{
    const int64_t reached = (copied - 1) / ProgressBytes * ProgressBytes;
    return "Zip" + std::to_string(piece) + "@" + std::to_string(reached / 1000) + "KB";
}

// Tells the progress a few times a second, and the last text at the end.
class PacedProgress {
public:
    explicit PacedProgress(const Progress& progress) : progress_(progress) {}

    void copied(int32_t piece, int64_t bytes)
    {
        if (bytes <= 0)
            return;
        latest_ = progressText(piece, bytes);
        if (pace_.due())
            tell();
    }
    void finished()
    {
        if (latest_ != told_)
            tell();
    }

private:
    void tell()
    {
        told_ = latest_;
        progress_(told_);
    }

    const Progress& progress_;
    ProgressPace pace_;
    std::string latest_;
    std::string told_;
};

// Copies up to `bytes` bytes (all when negative) from `in` to `out`. Returns
// the bytes copied; fewer than asked only at the end of `in`.
int64_t copyPiece(const Descriptor& in, const Descriptor& out, int64_t bytes, int32_t piece, Copier& copier,
                  PacedProgress& progress, const fs::path& inPath, const fs::path& outPath)
{
    int64_t copied = 0;
    while (bytes < 0 || copied < bytes) {
        const auto wanted = static_cast<std::size_t>(bytes < 0 ? int64_t(CallBytes) : bytes - copied);
        const std::size_t got = copier.some(in, out, wanted, inPath, outPath);
        if (got == 0)
            break;
        copied += static_cast<int64_t>(got);
        progress.copied(piece, copied);
    }
    return copied;
}

void removeAll(const std::vector<fs::path>& files)
{
    std::error_code ignored;
    for (const fs::path& file : files)
        fs::remove(file, ignored);
}

// The numbers of the pieces of `file` that lie beside it, lowest first.
std::vector<int64_t> pieceNumbers(const fs::path& file)
{
    std::vector<int64_t> numbers;
    const std::string name = file.filename().string();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path(), error)) {
        const std::string other = entry.path().filename().string();
        if (other.size() <= name.size() || other.compare(0, name.size(), name) != 0)
            continue;
        const std::string digits = other.substr(name.size());
        if (digits.size() <= 9 && digits.find_first_not_of("0123456789") == std::string::npos && digits[0] != '0')
            numbers.push_back(std::stoll(digits));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Why the source cannot be broken, before anything is written; nothing
// when it can.
std::optional<std::string> sourceRefusal(const fs::path& source)
{
    std::error_code error;
    const fs::file_status status = fs::status(source, error);
    if (status.type() == fs::file_type::not_found)
        return source.string() + " does not exist.";
    if (status.type() != fs::file_type::regular)
        return source.string() + " is not a file.";
    return std::nullopt;
}

// A piece name that a split into `pieces` pieces would write over, or one
// of a higher number that a later join would append; nothing when none is
// taken.
std::optional<std::string> takenPieceRefusal(const fs::path& source, int64_t pieces)
{
    for (int32_t k = 1; k <= pieces; ++k)
        if (const fs::path path = piece(source, k); nameTaken(path))
            return path.string() + " exists.  Please rename it before breaking the file.";
    for (int64_t number : pieceNumbers(source))
        if (number > pieces)
            return piece(source, static_cast<int32_t>(number)).string() +
                   " is left from an earlier split.  Please remove the old pieces before breaking the file again.";
    return std::nullopt;
}

// Every piece of a split is full size but the last: a shorter piece
// followed by another shows a set cut short or mixed with a stray piece,
// whose join would give a file of the wrong bytes. Names the short piece
// and the one after it; nothing when the set is whole.
std::optional<std::string> shortPieceRefusal(const fs::path& target, int32_t last)
{
    std::vector<std::uintmax_t> sizes;
    for (int32_t k = 1; k <= last; ++k) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(piece(target, k), error);
        if (error)
            return piece(target, k).string() + " cannot be read: " + error.message();
        sizes.push_back(size);
    }
    const auto full = std::max_element(sizes.begin(), sizes.end());
    const auto fullPiece = static_cast<int32_t>(full - sizes.begin()) + 1;
    for (int32_t k = 1; k < last; ++k)
        if (sizes[std::size_t(k - 1)] < *full)
            return piece(target, k).string() + " is short, " + std::to_string(sizes[std::size_t(k - 1)]) +
                   " bytes where " + piece(target, fullPiece).filename().string() + " holds " +
                   std::to_string(*full) + ", and " + piece(target, k + 1).string() +
                   " follows it: only the last piece of a split is short.";
    return std::nullopt;
}

} // namespace

std::optional<int32_t> pieceBytes(std::string_view kilobytes)
{
    const std::optional<double> number = parseNumber(kilobytes);
    if (!number || *number != std::floor(*number) || *number < 1 || *number > LargestPieceKb)
        return std::nullopt;
    return static_cast<int32_t>(*number) * 1000;
}

fs::path piece(const fs::path& file, int32_t number) { return fs::path(file) += std::to_string(number); }

std::optional<std::string> split(const fs::path& source, int32_t pieceBytes, const Progress& progress)
{
    if (auto refusal = sourceRefusal(source))
        return refusal;
    const std::string failed = "Breaking " + source.string() + " failed: ";
    std::error_code error;
    const auto size = static_cast<int64_t>(fs::file_size(source, error));
    if (error)
        return failed + error.message();
    // A source of exactly k pieces' size gets an empty piece k + 1, as the
    // pieces always have.
    const int64_t pieces = size / pieceBytes + 1;
    if (pieces > MostPieces)
        return failed + "it would take " + std::to_string(pieces) + " pieces, more than " +
               std::to_string(MostPieces) + ".";
    if (auto refusal = takenPieceRefusal(source, pieces))
        return refusal;
    std::vector<fs::path> written;
    PacedProgress paced(progress);
    try {
        const Descriptor in = openedToRead(source);
        Copier copier;
        for (int32_t k = 1;; ++k) {
            if (k > pieces)
                throw CopyError(source.string() + " grew while it was broken.");
            const fs::path path = piece(source, k);
            Descriptor out = created(path);
            written.push_back(path);
            const int64_t copied = copyPiece(in, out, pieceBytes, k, copier, paced, source, path);
            closeWritten(out, path);
            if (copied < pieceBytes)
                break;
        }
    } catch (const CopyError& copy) {
        removeAll(written);
        paced.finished();
        return failed + copy.reason;
    }
    paced.finished();
    return std::nullopt;
}

std::optional<std::string> join(const fs::path& target, const Progress& progress)
{
    std::error_code error;
    int32_t last = 0;
    while (last < MostPieces && nameTaken(piece(target, last + 1)))
        ++last;
    if (last == 0)
        return piece(target, 1).string() + " is missing.";
    for (int64_t number : pieceNumbers(target))
        if (number > last + 1)
            return piece(target, last + 1).string() + " is missing.";
    for (int32_t k = 1; k <= last; ++k)
        if (const fs::path path = piece(target, k); !fs::is_regular_file(path, error))
            return path.string() + " is not a file.";
    if (auto refusal = shortPieceRefusal(target, last))
        return refusal;
    const std::string failed = "Gluing " + target.string() + " failed: ";
    PacedProgress paced(progress);
    try {
        Descriptor out = created(target);
        try {
            Copier copier;
            for (int32_t k = 1; k <= last; ++k) {
                const fs::path path = piece(target, k);
                const Descriptor in = openedToRead(path);
                copyPiece(in, out, -1, k, copier, paced, path, target);
            }
            closeWritten(out, target);
        } catch (const CopyError&) {
            removeAll({target});
            throw;
        }
    } catch (const CopyError& copy) {
        paced.finished();
        return failed + copy.reason;
    }
    paced.finished();
    return std::nullopt;
}

} // namespace harlo::PieceFiles
