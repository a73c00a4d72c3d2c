#include "SimulatedCards.h"

#include "CalibrationTextFile.h"
#include "Paths.h"
#include "SimDaqmx.h"
#include "SimDataq.h"
#include "SimExacq.h"
#include "SimNiDaq.h"
#include "SineSignal.h"
#include "SystemFile.h"

namespace harlo {
namespace {

// The calibration the system will decode with: the file it imports, else
// the one the calibration program wrote.
ChannelCoding codingFrom(const std::filesystem::path& systemFolder)
{
    for (std::string_view name : {Paths::CalibrationImportFile, Paths::CalibrationOutputFile}) {
        const std::optional<std::string> content = readOwnedSystemFile(systemFolder / name);
        if (!content)
            continue;
        try {
            return ChannelCoding(CalibrationTextFile::parse(*content).values);
        } catch (const CalibrationFileError&) {
            // The system refuses this file too and keeps its stored calibration.
        }
    }
    return ChannelCoding();
}

template <typename Card>
std::shared_ptr<Card> build(const SimCardConfig& config, const ChannelCoding& coding, Clock& clock)
{
    return std::make_shared<Card>(config, std::make_shared<SineSignal>(config.signal), coding, clock);
}

} // namespace

SimulatedCards SimulatedCards::make(const SimCardConfig& config, const ChannelCoding& coding, Clock& clock)
{
    SimulatedCards cards {CardDrivers::allAbsent(), nullptr};
    switch (config.family) {
    case SimFamily::Dataq: {
        auto card = build<SimDataq>(config, coding, clock);
        cards.drivers.dataq = card;
        cards.card = card;
        break;
    }
    case SimFamily::NiDaq: {
        auto card = build<SimNiDaq>(config, coding, clock);
        cards.drivers.nidaq = card;
        cards.card = card;
        break;
    }
    case SimFamily::Exacq: {
        auto card = build<SimExacq>(config, coding, clock);
        cards.drivers.exacq = card;
        cards.card = card;
        break;
    }
    case SimFamily::Daqmx: {
        auto card = build<SimDaqmx>(config, coding, clock);
        cards.drivers.daqmx = card;
        cards.card = card;
        break;
    }
    }
    return cards;
}

SimulatedCards SimulatedCards::load(const std::filesystem::path& programFolder,
                                    const std::filesystem::path& systemFolder, Clock& clock)
{
    const std::optional<std::string> ini = readSystemFile(programFolder / Paths::SimCardFile);
    if (!ini)
        return {CardDrivers::allAbsent(), nullptr};
    return make(SimCardConfig::parse(*ini), codingFrom(systemFolder), clock);
}

} // namespace harlo
