/*
 * Builds one simulated card from the program folder's settings and puts it among drivers that are
 * otherwise absent. load() reads the settings, chooses the coding and the bench signal and passes
 * them to make(), which picks the card class by family. install() then stores the same object as
 * driver and as card, so calls made through the driver show in the state seen through the card.
 */
#include "SimulatedCards.h"

#include "BenchSignal.h"
#include "CalibrationTextFile.h"
#include "InputFile.h"
#include "Paths.h"
#include "SimDaqmx.h"
#include "SimDataq.h"
#include "SimExacq.h"
#include "SimNiDaq.h"
#include "SynthesisedSignal.h"
#include "SystemFile.h"

namespace harlo {
namespace {

// The calibration the system will decode with: the file it imports, else
// the one the calibration program wrote.
ChannelCoding codingFrom(const std::filesystem::path& systemFolder)
{
    // The first file that can be read and parsed wins, so the order of the names matters. If
    // neither can, the default coding is used.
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

// The card's own coding named by simcard.ini.
ChannelCoding codingOfFile(const std::filesystem::path& file)
{
    const std::optional<std::string> content = readSystemFile(file);
    // There is no fallback as in codingFrom: a file named in the settings must be readable and
    // valid, or loading ends with an error.
    if (!content)
        throw SimCardConfigError("the coding file " + file.string() + " cannot be read");
    try {
        // A card out of calibration may code any channel with any gain.
        return ChannelCoding(CalibrationTextFile::parse(*content, CalibrationTextFile::GainCheck::None).values);
    } catch (const CalibrationFileError& error) {
        // The parser's error is turned into the type that load() promises, with its reason kept in
        // the text.
        throw SimCardConfigError("the coding file " + file.string() + " cannot be read: " + error.what());
    }
}

// Puts the card in place of its family's driver.
template <typename Card, typename Driver>
void install(SimulatedCards& cards, std::shared_ptr<Driver>& slot, const SimCardConfig& config,
             std::shared_ptr<SignalSource> signal, const ChannelCoding& coding, Clock& clock)
{
    auto card = std::make_shared<Card>(config, std::move(signal), coding, clock);
    // Both pointers own the card, so it lives until the last of them is gone. The two assignments
    // compile only for a class that is both a Driver and a SimCard.
    slot = card;
    cards.card = card;
}

} // namespace

SimulatedCards SimulatedCards::make(const SimCardConfig& config, const ChannelCoding& coding, Clock& clock,
                                    std::shared_ptr<SignalSource> signal)
{
    // This default comes from the settings alone; load() always passes a BenchSignal instead.
    if (!signal)
        signal = std::make_shared<SynthesisedSignal>(config.signal);
    // All slots start as absent, so the switch has to fill just the one of the configured family.
    SimulatedCards cards {CardDrivers::allAbsent(), nullptr};
    switch (config.family) {
    case SimFamily::Dataq: install<SimDataq>(cards, cards.drivers.dataq, config, signal, coding, clock); break;
    case SimFamily::NiDaq: install<SimNiDaq>(cards, cards.drivers.nidaq, config, signal, coding, clock); break;
    case SimFamily::Exacq: install<SimExacq>(cards, cards.drivers.exacq, config, signal, coding, clock); break;
    case SimFamily::Daqmx: install<SimDaqmx>(cards, cards.drivers.daqmx, config, signal, coding, clock); break;
    }
    return cards;
}

SimulatedCards SimulatedCards::load(const std::filesystem::path& programFolder,
                                    const std::filesystem::path& systemFolder, Clock& clock)
{
    const std::filesystem::path iniFile = programFolder / Paths::SimCardFile;
    InputFile input(iniFile, InputFile::Links::Refuse);
    const std::optional<std::string> ini = input.readAll();
    // Only a missing file means a machine without cards. One that exists but is refused, for
    // instance as a link, throws below and so does not pass for a missing one.
    if (input.refusal() == InputFile::Refusal::Missing)
        return {CardDrivers::allAbsent(), nullptr};
    if (!ini)
        throw SimCardConfigError(iniFile.string() + " cannot be read: " + input.reason());
    SimCardConfig config = SimCardConfig::parse(*ini);
    // A relative log path is taken from the program folder, while an absolute one stays as it is.
    // An empty path must be skipped, since joining it would name the folder itself.
    if (!config.callLog.empty())
        config.callLog = (programFolder / config.callLog).string();
    const ChannelCoding coding =
        config.coding.empty() ? codingFrom(systemFolder) : codingOfFile(programFolder / config.coding);
    return make(config, coding, clock,
                std::make_shared<BenchSignal>(config.signal, programFolder / Paths::SimBenchFile));
}

} // namespace harlo
