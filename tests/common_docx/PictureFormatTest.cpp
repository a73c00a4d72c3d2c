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

// The picture's image data unpacks to fewer bytes than the rows its header
// claims take, each row a filter byte and its pixels.
std::string lacksPixels(const std::string& size, uint64_t unpacked, uint64_t needed)
{
    return "claims " + size + " pixels, but its image data unpacks to " + std::to_string(unpacked) + " of the " +
           std::to_string(needed) + " bytes they take";
}

// What solidPng's 60 x 30 pixels of 8-bit red, green and blue unpack to.
constexpr uint64_t SolidRows = 30 * (1 + 60 * 3);

// A PNG with one byte of its header changed: 24 the bit depth, 25 the
// colour type, 28 the interlacing (its check sum no longer fits, which
// nothing here checks).
std::string withHeaderByte(std::string png, std::size_t offset, char value)
{
    png[offset] = value;
    return png;
}

// The first image data chunk's type or the first bytes of its data changed.
constexpr std::size_t ImageDataType = 37;
constexpr std::size_t ImageData = 41;
std::string withBytes(std::string png, std::size_t offset, std::string_view bytes)
{
    return png.replace(offset, bytes.size(), bytes);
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
        SniffCase{"png at the largest width", testing::solidPng("wide", 10000, 1), "image/png", ""},
        SniffCase{"png at the largest height", testing::solidPng("tall", 1, 10000), "image/png", ""},
        SniffCase{"interlaced png", testing::solidPng("chart", 61, 29, true), "image/png", ""},
        // One bit of grey a pixel takes less than the data holds, which is
        // no harm.
        SniffCase{"png of fewer bits than its data",
                  withHeaderByte(withHeaderByte(testing::solidPng("chart"), 25, 0), 24, 1), "image/png", ""},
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
        SniffCase{"png claiming far more than its data", pngClaiming(9999, 9999), "",
                  lacksPixels("9999 x 9999", SolidRows, 9999ull * (1 + 9999 * 3))},
        SniffCase{"png claiming one row more", pngClaiming(60, 31), "",
                  lacksPixels("60 x 31", SolidRows, 31 * (1 + 60 * 3))},
        SniffCase{"png claiming one column more", pngClaiming(61, 30), "",
                  lacksPixels("61 x 30", SolidRows, 30 * (1 + 61 * 3))},
        SniffCase{"png claiming 16 bits a colour", withHeaderByte(testing::solidPng("chart"), 24, 16), "",
                  lacksPixels("60 x 30", SolidRows, 30 * (1 + 60 * 6))},
        // Interlaced, 3 x 3 pixels take the rows of five of the seven
        // passes: 1 x 1, 1 x 1, 2 x 1, 1 x 2 and 3 x 1 pixels, 33 bytes.
        SniffCase{"png claiming interlaced rows", withHeaderByte(testing::solidPng("chart", 3, 3), 28, 1), "",
                  lacksPixels("3 x 3", 3 * (1 + 3 * 3), 4 + 4 + 7 + 2 * 4 + 10)},
        SniffCase{"png without image data", withBytes(testing::solidPng("chart"), ImageDataType, "IDAX"), "",
                  lacksPixels("60 x 30", 0, SolidRows)},
        SniffCase{"png of damaged image data",
                  withBytes(testing::solidPng("chart"), ImageData, std::string(2, '\0')), "",
                  lacksPixels("60 x 30", 0, SolidRows)},
        SniffCase{"png of no colour type", withHeaderByte(testing::solidPng("chart"), 25, 5), "",
                  "is a PNG picture whose header names colour type 5 at 8 bits, which PNG does not have"},
        SniffCase{"png of a bit depth its colour type lacks", withHeaderByte(testing::solidPng("chart"), 24, 4), "",
                  "is a PNG picture whose header names colour type 2 at 4 bits, which PNG does not have"},
        beyondTheLargestFile()),
    [](const auto& info) { return testing::caseName(info.param.what); });

} // namespace
} // namespace harlo::docx
