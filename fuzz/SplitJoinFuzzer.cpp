// The split and join tool's pieces. The first byte of an input chooses what
// the rest is: a file split into pieces of 1 to 4 kilobytes and joined
// again, which must give the file back byte for byte; or the contents of
// pieces 1 to 8, each present or not by a bit of a second byte, joined into
// their file, which must then hold the pieces from 1 up to the first missing
// one in order, or, when the join is refused, not exist.

#include "FuzzSupport.h"
#include "PieceFiles.h"
#include "WholeFile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using harlo::fuzz::fail;
namespace PieceFiles = harlo::PieceFiles;

constexpr int MostPiecesWritten = 8;

const PieceFiles::Progress noProgress = [](const std::string&) {};

fs::path folder()
{
    const fs::path path = harlo::fuzz::homeFolder() / "data_files";
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

std::string fileBytes(const fs::path& path) { return harlo::readWholeFile(path).value_or("(unreadable)"); }

void splitAndJoin(std::string_view bytes, int kilobytes)
{
    const fs::path source = folder() / "backup.zip";
    harlo::fuzz::writeFile(source, bytes);
    if (const std::optional<std::string> refused = PieceFiles::split(source, kilobytes * 1000, noProgress))
        fail("a split of " + std::to_string(bytes.size()) + " bytes was refused: " + *refused);
    fs::rename(source, fs::path(source) += ".original");
    if (const std::optional<std::string> refused = PieceFiles::join(source, noProgress))
        fail("the join of a split was refused: " + *refused);
    if (fileBytes(source) != bytes)
        fail("the join of a split does not give the file back");
}

void joinPieces(std::string_view contents, unsigned present)
{
    const fs::path target = folder() / "backup.zip";
    const std::size_t share = contents.size() / MostPiecesWritten;
    std::string joined;
    bool gap = false;
    for (int number = 1; number <= MostPiecesWritten; ++number) {
        const std::string_view piece = contents.substr(std::size_t(number - 1) * share, share);
        if (!(present & (1u << (number - 1)))) {
            gap = true;
            continue;
        }
        harlo::fuzz::writeFile(PieceFiles::piece(target, number), piece);
        if (!gap)
            joined += piece;
    }
    if (const std::optional<std::string> refused = PieceFiles::join(target, noProgress)) {
        if (refused->empty())
            fail("a refused join gives no reason");
        if (fs::exists(target))
            fail("a refused join left its file: " + *refused);
        return;
    }
    if (fileBytes(target) != joined)
        fail("the joined file is not its pieces up to the first missing one");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::string_view rest = harlo::fuzz::bytesOf(data + 2, size - 2);
    if (data[0] & 1)
        joinPieces(rest, data[1]);
    else
        splitAndJoin(rest, 1 + (data[1] & 3));
    return 0;
}
