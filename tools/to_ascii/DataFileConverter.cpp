#include "DataFileConverter.h"

#include "ConversionFailure.h"
#include "DataFileRefusal.h"
#include "FlickerText.h"
#include "HarmonicsText.h"
#include "InputFile.h"
#include "ProgressPace.h"
#include "ReplayEnd.h"
#include "SetupDump.h"

#include <filesystem>
#include <system_error>

namespace harlo {
namespace {

constexpr std::string_view Dots = ". . . . . . . . .";

void requireReadable(const std::string& dataFile)
{
    const InputFile file(dataFile);
    if (!file.isOpen())
        throw ConversionFailure("The data file cannot be opened for reading: " + file.reason() + ".");
}

// The library gives no more than a code; the operator is told what is wrong
// with the file where the file shows it.
ConversionFailure headerRefused(const std::string& dataFile, int32_t code)
{
    if (const std::string refusal = dataFileRefusal(dataFile); !refusal.empty())
        return ConversionFailure("The data file cannot be read: " + refusal + ".");
    return ConversionFailure("The analysis library cannot read the data file's header (code " + std::to_string(code) +
                             ").");
}

// The converter makes no folder: every folder it writes into is there
// before the first file is created, so that a missing one stops the
// conversion with nothing written.
void requireFolders(const std::vector<std::filesystem::path>& folders)
{
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(folder, error);
        if (status.type() == std::filesystem::file_type::directory)
            continue;
        if (status.type() != std::filesystem::file_type::not_found)
            throw ConversionFailure("The output folder " + folder.string() + " is not a folder.");
        throw ConversionFailure("The output folder " + folder.string() +
                                " is missing: the converter makes no folder; the main program prepares the "
                                "folders of its program folder at its start.");
    }
}

} // namespace

DataFileConverter::DataFileConverter(ReplayLibrary& library, Progress progress)
    : library_(library), progress_(std::move(progress))
{
}

DataFileConverter::Result DataFileConverter::convert(const std::string& dataFile, const AsciiOutputPaths& paths,
                                                    bool includeVoltage)
{
    files_ = std::make_unique<TextOutputFiles>();
    requireReadable(dataFile);
    records_ = std::make_unique<ConverterRecords>();
    ConverterRecords& records = *records_;
    const int32_t opened = library_.openReplay(dataFile.c_str(), records);
    if (opened != 0)
        throw headerRefused(dataFile, opened);
    requireFolders(paths.folders(records.flickerTest()));
    SetupDump::write(*files_, paths.setup, records);
    if (records.flickerTest()) {
        FlickerText text(*files_, paths, records);
        return replayEveryWindow(text, [&] { return library_.replayFlicker(records); });
    }
    HarmonicsText text(*files_, paths, records, includeVoltage);
    library_.sizeHistory(1);
    return replayEveryWindow(text, [&] { return library_.replayHarmonics(records); });
}

// A record cut short at the end of the file is skipped, as the library
// reports it, and said at the end; any other error of the library would
// come again at every call, so it stops the conversion.
template <typename Writer, typename Replay>
DataFileConverter::Result DataFileConverter::replayEveryWindow(Writer& writer, Replay replay)
{
    int32_t counter = 0;
    int32_t skipped = 0;
    ProgressPace pace;
    for (;;) {
        const int32_t result = replay();
        ++counter;
        if (pace.due())
            progress_(progressText(counter));
        if (result >= 1)
            break;
        if (result == 0)
            writer.writeWindow();
        else if (result == HARLO_E_FILE_ENDS_EARLY)
            skipped = result;
        else
            throw ConversionFailure("The analysis library cannot replay the data file (code " +
                                    std::to_string(result) + ").");
    }
    files_->closeAll();
    return Result{counter - 1, replayEndNote(skipped)};
}

std::vector<std::filesystem::path> DataFileConverter::incompleteFiles() const
{
    return files_ ? files_->incomplete() : std::vector<std::filesystem::path>{};
}

std::string DataFileConverter::progressText(int32_t counter)
{
    const std::size_t dots = static_cast<std::size_t>(counter % 10) * 2 + 1;
    return "Converting Win#" + std::to_string(counter) + ": " + std::string(Dots.substr(0, dots));
}

std::string DataFileConverter::completionText(int32_t windows)
{
    return "Coversion completed.\r\n" + std::to_string(windows) + " windows converted.";
}

} // namespace harlo
