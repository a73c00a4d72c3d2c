#pragma once

#include "AsciiOutputPaths.h"
#include "ConverterRecords.h"
#include "ReplayLibrary.h"
#include "TextOutputFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace harlo {

// One conversion of a data file into its text files (ConvertDataFile): the
// library replays every stored window into the records and the writers
// print each at once. Every failure throws ConversionFailure; the files
// written so far stay.
class DataFileConverter {
public:
    // Told the progress text after a replay call a few times a second, so
    // that the window can show it and process its events: laid out after
    // every window, the label took longer than the text files.
    using Progress = std::function<void(const std::string& text)>;

    DataFileConverter(ReplayLibrary& library, Progress progress);

    struct Result {
        // The replay calls that returned a window or a skipped one.
        int32_t windows = 0;
        // Why the last window is missing, as the main program's replay says
        // it: a data file cut inside a record; empty for a whole file.
        std::string endNote;
    };

    // Converts every whole window; a record cut short at the end is left
    // out and said in the result.
    Result convert(const std::string& dataFile, const AsciiOutputPaths& paths, bool includeVoltage);

    // "Converting Win#<n>: " and a row of dots that grows by one every call
    // and starts again every ten.
    static std::string progressText(int32_t counter);
    // The caption after a conversion of `windows` windows.
    static std::string completionText(int32_t windows);

    // What a failed conversion leaves: the text files it created and did
    // not complete; whether it created any.
    std::vector<std::filesystem::path> incompleteFiles() const;
    bool anyFileWritten() const { return files_ && files_->anyCreated(); }

private:
    template <typename Writer, typename Replay>
    Result replayEveryWindow(Writer& writer, Replay replay);

    ReplayLibrary& library_;
    Progress progress_;
    std::unique_ptr<ConverterRecords> records_;
    std::unique_ptr<TextOutputFiles> files_;
};

} // namespace harlo
