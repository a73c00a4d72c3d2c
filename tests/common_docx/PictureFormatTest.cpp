#include "PictureFormat.h"
#include "SolidPng.h"

#include <gtest/gtest.h>

#include <string>

namespace harlo::docx {
namespace {

struct SniffCase {
    const char* what;
    std::string bytes;
    const char* contentType; // empty: refused
    const char* fault;       // the start of why it is refused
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
    const std::string fault = PictureFormat::fault(GetParam().bytes);
    if (std::string(GetParam().contentType).empty()) {
        EXPECT_FALSE(format.has_value());
        EXPECT_TRUE(fault.starts_with(GetParam().fault)) << fault;
        return;
    }
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->contentType, GetParam().contentType);
    EXPECT_EQ(fault, "");
}

const std::string NoPicture = "is no PNG, WMF or EMF picture";

INSTANTIATE_TEST_SUITE_P(
    Formats, PictureSniff,
    ::testing::Values(
        SniffCase{"png", testing::solidPng("chart", 1200, 600), "image/png", ""},
        SniffCase{"png at the largest size", pngClaiming(10000, 10000), "image/png", ""},
        SniffCase{"placeable wmf", std::string("\xD7\xCD\xC6\x9A", 4) + std::string(20, '\0'), "image/x-wmf", ""},
        SniffCase{"plain wmf", plainWmfHeader(), "image/x-wmf", ""},
        SniffCase{"emf", emfHeader(), "image/x-emf", ""},
        SniffCase{"gif", "GIF89a................", "", "is no PNG, WMF or EMF picture"},
        SniffCase{"empty", "", "", "is no PNG, WMF or EMF picture"},
        SniffCase{"png signature alone", std::string("\x89PNG\r\n\x1a\n", 8) + "rest", "",
                  "is a PNG picture cut short before the end of its header"},
        SniffCase{"png without its header chunk", testing::solidPng("chart").replace(12, 4, "IDAT"), "",
                  "is a PNG picture cut short"},
        SniffCase{"png claiming a huge size", pngClaiming(100000, 100000), "",
                  "claims 100000 x 100000 pixels, where a chart picture has from 1 to 10000 on a side"},
        SniffCase{"png one pixel too high", pngClaiming(1200, 10001), "", "claims 1200 x 10001 pixels"},
        SniffCase{"png without width", pngClaiming(0, 600), "", "claims 0 x 600 pixels"},
        SniffCase{"png beyond the largest file", testing::solidPng("chart") + std::string(16u << 20, '\0'), "",
                  "holds 16777"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

} // namespace
} // namespace harlo::docx
