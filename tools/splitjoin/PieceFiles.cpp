#include "PieceFiles.h"

#include "NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace harlo::PieceFiles {
namespace fs = std::filesystem;
namespace {

class CopyError {
public:
    explicit CopyError(std::string reason) : reason(std::move(reason)) {}
    std::string reason;
};

std::string systemReason() { return std::strerror(errno); }

std::string progressText(int32_t piece, int64_t byte)
{
    return "Zip" + std::to_string(piece) + "@" + std::to_string(byte / 1000) + "KB";
}

// Copies up to `bytes` bytes (all when negative) from `in` to `out`,
// telling the progress at every ProgressBytes of the piece. Returns the
// bytes copied.
int64_t copyPiece(std::istream& in, std::ostream& out, int64_t bytes, int32_t piece, const Progress& progress,
                  const fs::path& inPath, const fs::path& outPath)
{
    std::vector<char> block(ProgressBytes);
    int64_t copied = 0;
    while (bytes < 0 || copied < bytes) {
        const int64_t wanted = bytes < 0 ? ProgressBytes : std::min<int64_t>(ProgressBytes, bytes - copied);
        in.read(block.data(), wanted);
        const std::streamsize got = in.gcount();
        if (in.bad() || (in.fail() && !in.eof()))
            throw CopyError(inPath.string() + " cannot be read: " + systemReason());
        if (got == 0)
            break;
        out.write(block.data(), got);
        if (!out.flush())
            throw CopyError(outPath.string() + " cannot be written: " + systemReason());
        progress(progressText(piece, copied));
        copied += got;
        if (got < wanted)
            break;
    }
    return copied;
}

std::ofstream created(const fs::path& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw CopyError(path.string() + " cannot be created: " + systemReason());
    return out;
}

void removeAll(const std::vector<fs::path>& files)
{
    std::error_code ignored;
    for (const fs::path& file : files)
        fs::remove(file, ignored);
}

// The numbers of the pieces of `file` that lie beside it.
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
    return numbers;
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
    std::error_code error;
    if (!fs::is_regular_file(source, error))
        return std::nullopt;
    const std::string failed = "Breaking " + source.string() + " failed: ";
    const auto size = static_cast<int64_t>(fs::file_size(source, error));
    if (error)
        return failed + error.message();
    // A source of exactly k pieces' size gets an empty piece k + 1, as the
    // pieces always have.
    const int64_t pieces = size / pieceBytes + 1;
    if (pieces > MostPieces)
        return failed + "it would take " + std::to_string(pieces) + " pieces, more than " +
               std::to_string(MostPieces) + ".";
    const fs::path stale = piece(source, static_cast<int32_t>(pieces + 1));
    if (fs::exists(stale, error))
        return stale.string() + " is left from an earlier split.  Please remove the old pieces before breaking "
                                "the file again.";
    std::vector<fs::path> written;
    try {
        std::ifstream in(source, std::ios::binary);
        if (!in)
            throw CopyError(source.string() + " cannot be opened: " + systemReason());
        for (int32_t k = 1; k <= pieces; ++k) {
            const fs::path path = piece(source, k);
            std::ofstream out = created(path);
            written.push_back(path);
            copyPiece(in, out, pieceBytes, k, progress, source, path);
            out.close();
            if (!out)
                throw CopyError(path.string() + " cannot be written: " + systemReason());
        }
    } catch (const CopyError& copy) {
        removeAll(written);
        return failed + copy.reason;
    }
    return std::nullopt;
}

std::optional<std::string> join(const fs::path& target, const Progress& progress)
{
    std::error_code error;
    int32_t last = 0;
    while (last < MostPieces && fs::exists(piece(target, last + 1), error))
        ++last;
    for (int64_t number : pieceNumbers(target))
        if (number > last + 1)
            return piece(target, last + 1).string() + " is missing.";
    const std::string failed = "Gluing " + target.string() + " failed: ";
    try {
        std::ofstream out = created(target);
        try {
            for (int32_t k = 1; k <= last; ++k) {
                const fs::path path = piece(target, k);
                if (!fs::is_regular_file(path, error))
                    throw CopyError(path.string() + " is not a file.");
                std::ifstream in(path, std::ios::binary);
                if (!in)
                    throw CopyError(path.string() + " cannot be opened: " + systemReason());
                copyPiece(in, out, -1, k, progress, path, target);
            }
            out.close();
            if (!out)
                throw CopyError(target.string() + " cannot be written: " + systemReason());
        } catch (const CopyError&) {
            removeAll({target});
            throw;
        }
    } catch (const CopyError& copy) {
        return failed + copy.reason;
    }
    return std::nullopt;
}

} // namespace harlo::PieceFiles
