#include "DataFileRefusal.h"

#include "FileHeader.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace harlo {

namespace fs = std::filesystem;

std::string dataFileRefusal(const fs::path& file)
{
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (error)
        return error.message();
    if (fs::is_directory(status))
        return "it is a folder";
    // Opened, a pipe or a device would wait for a writer.
    if (!fs::is_regular_file(status))
        return "it is not a regular file";
    errno = 0;
    BinaryFile opened = BinaryFile::openForReading(file);
    if (!opened.isOpen())
        return std::strerror(errno);
    FileHeader header;
    const std::size_t read =
        readRecord(opened, header.version) + readRecord(opened, header.setup) + readRecord(opened, header.ini);
    if (opened.readFailed())
        return std::strerror(errno);
    if (read == 0)
        return "it is empty";
    if (read < kFileHeaderSize)
        return "it ends inside its header, after " + std::to_string(read) + " of the header's " +
               std::to_string(kFileHeaderSize) + " bytes";
    if (const std::string_view field = findHeaderProblem(header); !field.empty())
        return "its header's field \"" + std::string(field) +
               "\" holds a value that cannot be used (not a finite number, or out of its range)";
    return {};
}

} // namespace harlo
