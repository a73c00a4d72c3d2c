#pragma once

#include "FileHeader.h"
#include "SampleGenerator.h"

#include <cstdint>
#include <filesystem>

namespace harlo::sim {

// Writes a raw sample file, or a simulation file (the same form), of `scans`
// scans of the generated signal after the header. The samples are written
// in blocks of one analysis window, as a recording session would.
FileStatus writeSampleFile(const std::filesystem::path& path, const FileHeader& header,
                           const SampleGenerator& generator, std::int64_t scans);

} // namespace harlo::sim
