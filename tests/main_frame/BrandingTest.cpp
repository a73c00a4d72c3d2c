/*
 * Checks how the brand is settled and what depends on it. clsOEM reads the destination word from a
 * file and supplies texts by index, while HELPAPI opens pages only for a known help file name. The
 * fixture provides file writing, the services and the log in which calls are recorded.
 */
#include "DestinationCases.h"
#include "FrameFixture.h"
#include "HELPAPI.h"
#include "Paths.h"
#include "clsOEM.h"

namespace harlo {
namespace {

using testing::FrameFixture;

class Branding : public FrameFixture {};

TEST_F(Branding, DestinationWordDecidesTheOemEdition)
{
    for (const testing::DestinationCase& c : testing::DestinationCases) {
        // Clears the file of the previous case, so that a null entry really tests a missing file.
        std::filesystem::remove(Paths::inProgram(Paths::DestinationFile));
        if (c.file)
            writeFile(Paths::inProgram(Paths::DestinationFile), c.file);
        clsOEM oem;
        oem.checkOEM();
        EXPECT_EQ(oem.destination(), c.word) << (c.file ? c.file : "no file");
        EXPECT_EQ(oem.OEM(), c.oem) << (c.file ? c.file : "no file");
    }
}

TEST_F(Branding, OemTextsByIndex)
{
    EXPECT_EQ(clsOEM::strString(1), "Tambrel Pellor Kalto -");
    EXPECT_EQ(clsOEM::strString(3), "kalto.chm");
    EXPECT_EQ(clsOEM::strString(5), "Kerrow serial number:");
    // Indexes outside the table, negative ones included, give an empty text instead of an error.
    EXPECT_EQ(clsOEM::strString(0), "");
    EXPECT_EQ(clsOEM::strString(6), "");
    EXPECT_EQ(clsOEM::strString(-1), "");
}

TEST_F(Branding, HelpOpensOnlyUnderABrand)
{
    struct Case {
        const char* helpFileName;
        bool opens;
    } cases[] = {{"harlozarnl.chm", true}, {"kalto.chm", true}, {"other.chm", false}, {" kalto.chm", false}, {"", false}};
    // The name must match exactly: a leading space is enough to keep help closed.
    for (const Case& c : cases) {
        log.clear();
        const std::string name = c.helpFileName;
        HELPAPI help(name, *services.help);
        help.help_contents(20);
        help.help_index();
        if (c.opens)
            EXPECT_EQ(log, (testing::CallLog{"help.open setup.html", "help.open index.html"})) << name;
        else
            EXPECT_TRUE(log.empty()) << name;
    }
}

TEST_F(Branding, EveryHelpTopicHasAShippedPage)
{
    // 12345 is a context without a page of its own and falls back to contents.html.
    for (int32_t context : {0, 20, 30, 300, 310, 12345}) {
        const auto page = HELPAPI::pageFor(HELPAPI::HelpContext, context);
        EXPECT_TRUE(std::filesystem::is_regular_file(page)) << page;
    }
    EXPECT_EQ(HELPAPI::pageFor(HELPAPI::HelpContext, 12345).filename(), "contents.html");
    EXPECT_TRUE(std::filesystem::is_regular_file(HELPAPI::pageFor(HELPAPI::DisplayIndex, 0)));
}

} // namespace
} // namespace harlo
