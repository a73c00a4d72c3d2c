#include "TestFileNames.h"

#include "NumberText.h"
#include "Paths.h"

namespace harlo {

std::string_view testFilePrefix(std::string_view helpFileName)
{
    return helpFileName == "kalto.chm" ? Paths::OemTestFilePrefix : Paths::OwnTestFilePrefix;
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

} // namespace harlo
