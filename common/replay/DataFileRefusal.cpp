/*
 * Opens a data file, reads the three parts of its header and words the first obstacle it meets as
 * a phrase for a message.
 */
#include "DataFileRefusal.h"

#include "FileHeader.h"
#include "InputFile.h"

#include <cerrno>
#include <cstring>

namespace harlo {

namespace fs = std::filesystem;

std::string dataFileRefusal(const fs::path& file)
{
    InputFile input(file);
    if (!input.isOpen())
        return input.reason();
    BinaryFile opened = BinaryFile::adopt(input.stream().release());
    FileHeader header;
    const std::size_t read =
        readRecord(opened, header.version) + readRecord(opened, header.setup) + readRecord(opened, header.ini);
    // Checked before the byte count, because a read error also leaves the count short and would
    // otherwise be reported as an empty or cut-off file.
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
