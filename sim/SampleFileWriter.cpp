/*
 * Streams generated samples into a new raw file block by block, so memory holds one window and not
 * the whole run; the first failure ends the loop and is the status returned.
 */
#include "SampleFileWriter.h"

#include "RawSampleFile.h"

#include <algorithm>
#include <vector>

namespace harlo::sim {

FileStatus writeSampleFile(const std::filesystem::path& path, const FileHeader& header,
                           const SampleGenerator& generator, std::int64_t scans)
{
    // Checked before the file is created, so a mismatch leaves the path untouched.
    if (generator.channels() != static_cast<std::size_t>(header.ini.channels))
        return FileStatus::Invalid;
    RawSampleFileWriter writer;
    FileStatus status = writer.create(path, header);
    const auto windowScans = static_cast<std::int64_t>(header.ini.window_samples);
    std::vector<int16_t> block;
    for (std::int64_t scan = 0; status == FileStatus::Ok && scan < scans; scan += windowScans) {
        // The last block may be short: 2500 scans with a window of 1000 go out as 1000, 1000 and
        // 500.
        const std::int64_t count = std::min(windowScans, scans - scan);
        block.resize(static_cast<std::size_t>(count) * generator.channels());
        generator.fill(block, scan);
        status = writer.append(block);
    }
    // Closed after a failure as well; its own status counts only when all before it went well.
    const FileStatus closed = writer.close();
    return status == FileStatus::Ok ? closed : status;
}

} // namespace harlo::sim
