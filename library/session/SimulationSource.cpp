/*
 * Replays a raw sample file as if it were the card. start opens it and hands back the version,
 * setup and settings of its header, copy then takes the samples in file order, and stop closes it
 * or reopens it by the name start kept.
 */
#include "SimulationSource.h"

namespace harlo {

int32_t SimulationSource::start(const char* fileName, harlo_version& version, setup_struct& setup, harlo_ini& ini)
{
    reader_.close();
    // The name is kept as a copy, so the caller's text may go away.
    fileName_ = fileName;
    switch (reader_.open(fileName_)) {
    case FileStatus::Ok:
        break;
    case FileStatus::CannotOpen:
        return 1;
    default:
        return HARLO_E_BAD_FILE;
    }
    version = reader_.header().version;
    setup = reader_.header().setup;
    ini = reader_.header().ini;
    return HARLO_OK;
}

int32_t SimulationSource::copy(int16_t* data, int32_t totalLength)
{
    if (!reader_.isOpen())
        return 1;
    const auto wanted = static_cast<std::size_t>(totalLength);
    if (reader_.read(std::span<int16_t>(data, wanted)) == wanted)
        return HARLO_OK;
    reader_.close();
    return 1;
}

int32_t SimulationSource::stop(int16_t reread)
{
    reader_.close();
    if (reread < 0 || fileName_.empty())
        return HARLO_OK;
    // reread counts 16-bit words after the version record, so 10 gives sizeof(harlo_version) + 20
    // bytes.
    const std::uint64_t offset = sizeof(harlo_version) + std::uint64_t{2} * static_cast<std::uint64_t>(reread);
    return reader_.openAt(fileName_, offset) == FileStatus::Ok ? HARLO_OK : HARLO_E_CANNOT_OPEN;
}

} // namespace harlo
