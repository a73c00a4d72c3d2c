#include "PictureFormat.h"
#include "CaseName.h"
#include "SolidPng.h"

#include <gtest/gtest.h>

#include <string>

namespace harlo::docx {
namespace {

struct SniffCase {
    const char* what;
    std::string bytes;
    const char* contentType; // empty: refused
    std::string fault;       // why it is refused
};

std::string emfHeader()
{
    std::string bytes(88, '\0');
    bytes[0] = 1;                     // the header record
    bytes.replace(40, 4, " EMF", 4); // its signature
    return bytes;
}

std::string plainWmfHeader()
{
    std::string bytes(18, '\0');
    bytes[0] = 1; // a metafile in memory
    bytes[2] = 9; // a header of 9 words
    return bytes;
}

void PrintTo(const SniffCase& c, std::ostream* out) { *out << c.what; }

using testing::pngClaiming;

class PictureSniff : public ::testing::TestWithParam<SniffCase> {};

TEST_P(PictureSniff, TheBytesTellTheFormat)
{
    const std::optional<PictureFormat> format = PictureFormat::sniff(GetParam().bytes);
    EXPECT_EQ(PictureFormat::fault(GetParam().bytes), GetParam().fault);
    if (std::string(GetParam().contentType).empty()) {
        EXPECT_FALSE(format.has_value());
        return;
    }
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->contentType, GetParam().contentType);
}

const std::string NoPicture = "is no PNG, WMF or EMF picture";
const std::string CutShort = "is a PNG picture cut short before the end of its header";

std::string claimsPixels(const std::string& size)
{
    return "claims " + size + " pixels, where a chart picture has from 1 to 10000 on a side";
}

// A chart picture with 16 MiB more behind it.
SniffCase beyondTheLargestFile()
{
    const std::string bytes = testing::solidPng("chart") + std::string(16u << 20, '\0');
    return {"png beyond the largest file", bytes, "",
            "holds " + std::to_string(bytes.size()) + " bytes, more than the 16777216 a chart picture may"};
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PictureSniff,
    ::testing::Values(
        SniffCase{"png", testing::solidPng("chart", 1200, 600), "image/png", ""},
        SniffCase{"png at the largest size", pngClaiming(10000, 10000), "image/png", ""},
        SniffCase{"placeable wmf", std::string("\xD7\xCD\xC6\x9A", 4) + std::string(20, '\0'), "image/x-wmf", ""},
        SniffCase{"plain wmf", plainWmfHeader(), "image/x-wmf", ""},
        SniffCase{"emf", emfHeader(), "image/x-emf", ""},
        SniffCase{"gif", "GIF89a................", "", NoPicture},
        SniffCase{"empty", "", "", NoPicture},
        SniffCase{"png signature alone", std::string("\x89PNG\r\n\x1a\n", 8) + "rest", "", CutShort},
        SniffCase{"png without its header chunk", testing::solidPng("chart").replace(12, 4, "IDAT"), "", CutShort},
        SniffCase{"png claiming a huge size", pngClaiming(100000, 100000), "", claimsPixels("100000 x 100000")},
        SniffCase{"png one pixel too high", pngClaiming(1200, 10001), "", claimsPixels("1200 x 10001")},
        SniffCase{"png without width", pngClaiming(0, 600), "", claimsPixels("0 x 600")},
        beyondTheLargestFile()),
    [](const auto& info) { return testing::caseName(info.param.what); });

} // namespace
} // namespace harlo::docx
