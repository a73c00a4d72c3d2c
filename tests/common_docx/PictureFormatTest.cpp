#include "PictureFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace harlo::docx {
namespace {

struct SniffCase {
    const char* what;
    std::string bytes;
    const char* contentType; // empty: refused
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

class PictureSniff : public ::testing::TestWithParam<SniffCase> {};

TEST_P(PictureSniff, TheBytesTellTheFormat)
{
    const std::optional<PictureFormat> format = PictureFormat::sniff(GetParam().bytes);
    if (std::string(GetParam().contentType).empty()) {
        EXPECT_FALSE(format.has_value());
        return;
    }
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->contentType, GetParam().contentType);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PictureSniff,
    ::testing::Values(SniffCase{"png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest", "image/png"},
                      SniffCase{"placeable wmf", std::string("\xD7\xCD\xC6\x9A", 4) + std::string(20, '\0'),
                                "image/x-wmf"},
                      SniffCase{"plain wmf", plainWmfHeader(), "image/x-wmf"},
                      SniffCase{"emf", emfHeader(), "image/x-emf"},
                      SniffCase{"gif", "GIF89a................", ""},
                      SniffCase{"short", "\x89PNG", ""},
                      SniffCase{"empty", "", ""}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

} // namespace
} // namespace harlo::docx
