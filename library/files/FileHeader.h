#pragma once

#include "BinaryFile.h"
#include "harlo_zarnl.h"

#include <cstddef>
#include <string_view>

namespace harlo {

// The three session records that open every data file and raw sample file.
struct FileHeader {
    harlo_version version{};
    setup_struct setup{};
    harlo_ini ini{};
};

inline constexpr std::size_t kFileHeaderSize = HARLO_FILE_HEADER_SIZE;

enum class RecordKind { Harmonics, Flicker };

// What became of an operation on a file of the library.
enum class FileStatus {
    Ok,
    CannotOpen,  // the file could not be opened or created
    Truncated,   // the file ends inside its header
    Invalid,     // the header holds values the library cannot work with
    ReadFailed,
    WriteFailed,
};

// The version this system stamps into the files it writes.
harlo_version currentVersion();

// Files older than 2.21 carry the shorter harmonics output record. The pair
// is compared as a whole: 3.0 is newer than 2.21.
bool hasOldHarmonicsLayout(const harlo_version& version);
std::size_t harmonicsOutputBytes(const harlo_version& version);

RecordKind recordKind(const setup_struct& setup);

// Checks every header value that later decides a size, a count, a loop bound
// or an index, and that every limit and setting float the analysis reads is
// finite and of a sane size. Returns the name of the first unusable field,
// or an empty view when the header is usable. A live session's records pass
// the same check as a file's header.
std::string_view findHeaderProblem(const FileHeader& header);

bool writeHeader(BinaryFile& file, const FileHeader& header);
// Reads and checks the header: Ok, Truncated, Invalid or ReadFailed.
FileStatus readHeader(BinaryFile& file, FileHeader& header);

// Creates (or empties) the file and writes the header, which must pass the
// check so that the file can be read back.
FileStatus createWithHeader(BinaryFile& file, const std::filesystem::path& path, const FileHeader& header,
                            BinaryFile::Writes writes = BinaryFile::Writes::Buffered);
// Opens the file and reads its checked header; the file stays open only on Ok.
FileStatus openWithHeader(BinaryFile& file, const std::filesystem::path& path, FileHeader& header);

} // namespace harlo
