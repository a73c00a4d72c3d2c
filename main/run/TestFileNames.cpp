/*
 * Builds the file names of a test and reads test numbers back from the names in the data folder,
 * so that the next number lies past them. Both directions rely on one layout: prefix, kind, six
 * digits, extension. A change to one side must be matched in the other.
 */
#include "TestFileNames.h"

#include "EditionIcon.h"
#include "NumberText.h"
#include "Paths.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace harlo {
namespace {

constexpr std::size_t TestNumberDigits = 6;
// dataFileNumber cuts off either kind by the harmonics kind's length, which is right only while
// both are equally long.
static_assert(Paths::HarmonicsTestFileKind.size() == Paths::FlickerTestFileKind.size());

// The test number of a data file name of the brand ("HARLOL_H-000012.harlo_data"),
// or nothing for any other name.
std::optional<int32_t> dataFileNumber(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    if (!name.starts_with(Paths::HarmonicsTestFileKind) && !name.starts_with(Paths::FlickerTestFileKind))
        return std::nullopt;
    name.remove_prefix(Paths::HarmonicsTestFileKind.size());
    // With the length exact and the extension matched, precisely six characters are left for the
    // number.
    if (name.size() != TestNumberDigits + Paths::DataFileExtension.size() || !name.ends_with(Paths::DataFileExtension))
        return std::nullopt;
    int32_t number = 0;
    for (const char digit : name.substr(0, TestNumberDigits)) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        // Six digits reach at most 999999, so this cannot overflow; "000012" gives 12.
        number = number * 10 + (digit - '0');
    }
    return number;
}

} // namespace

std::string_view testFilePrefix(std::string_view helpFileName)
{
    return oemEdition(helpFileName) ? Paths::OemTestFilePrefix : Paths::OwnTestFilePrefix;
}

TestFileNames testFileNames(const std::filesystem::path& programFolder, std::string_view helpFileName,
                            int16_t testCategory, int32_t testNumber)
{
    std::string stem(testFilePrefix(helpFileName));
    stem += testCategory < 2 ? Paths::HarmonicsTestFileKind : Paths::FlickerTestFileKind;
    stem += formatNumber(double(testNumber), "000000");
    return {programFolder / Paths::DataFilesFolder / (stem + std::string(Paths::DataFileExtension)),
            programFolder / Paths::WaveFilesFolder / (stem + std::string(Paths::RawFileExtension))};
}

int32_t highestDataFileNumber(const std::filesystem::path& programFolder, std::string_view helpFileName)
{
    const std::string_view prefix = testFilePrefix(helpFileName);
    int32_t highest = 0;
    std::error_code error;
    // A folder that cannot be opened leaves 0; an error while stepping ends the scan with the
    // highest number found so far.
    for (std::filesystem::directory_iterator entry(programFolder / Paths::DataFilesFolder, error), end;
         !error && entry != end; entry.increment(error)) {
        // A separate error code, so that one unreadable entry is skipped instead of ending the
        // loop.
        std::error_code notAFile;
        if (!entry->is_regular_file(notAFile))
            continue;
        if (const std::optional<int32_t> number = dataFileNumber(entry->path().filename().string(), prefix))
            highest = std::max(highest, *number);
    }
    return highest;
}

int32_t nextTestNumber(int32_t currentTestNum, const std::filesystem::path& programFolder,
                       std::string_view helpFileName)
{
    // Last number 12 and highest file 40 give 41.
    return std::max(currentTestNum, highestDataFileNumber(programFolder, helpFileName)) + 1;
}

} // namespace harlo
