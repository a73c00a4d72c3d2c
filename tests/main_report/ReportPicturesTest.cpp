// The report's chart pictures, drawn offscreen from real chart models.

#include "FakeReportTestWindow.h"
#include "ImagePixels.h"
#include "ReportError.h"
#include "ReportPictures.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <set>

namespace harlo {
namespace {

namespace fs = std::filesystem;
using testing::FakeReportTestWindow;
using testing::pixelsOf;

// A snapshot of a chart's colours, taken before an export and compared afterwards, to show that
// the change for paper was undone. The defaulted comparison covers the subset colours one by one
// and their number.
struct Colours {
    chart::Colour desk, graph, shadow;
    std::vector<chart::Colour> subsets;
    bool operator==(const Colours&) const = default;
};

Colours coloursOf(const chart::ChartModel& chart)
{
    Colours colours{chart.DeskColor, chart.GraphBackColor, chart.ShadowColor, {}};
    for (int s = 0; s < chart.subsets(); ++s)
        colours.subsets.push_back(chart.subsetColour(s));
    return colours;
}

std::set<std::string> filesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

QImage picture(const fs::path& file)
{
    QImage image;
    // The format is named outright because endings such as .wmf_top say nothing of PNG. A failed
    // load is recorded, and the caller goes on with an empty image.
    EXPECT_TRUE(image.load(QString::fromStdString(file.string()), "PNG")) << file << " is a PNG whatever its name";
    return image;
}

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReportPicturesTest : public ::testing::Test {
protected:
    FakeReportTestWindow window;
    harlo::testing::TempFolder folder;
};

TEST(ReportPictureNames, NameTheChartAndThePhase)
{
    // Phase -1 stands for a report without phase letters; 0, 1 and 2 add _a, _b and _c.
    EXPECT_EQ(ReportPictures::fileName(7, "_top", -1), "R-000007.wmf_top");
    EXPECT_EQ(ReportPictures::fileName(7, "_bot", 0), "R-000007.wmf_bot_a");
    EXPECT_EQ(ReportPictures::fileName(123456, "_pst", 2), "R-123456.wmf_pst_c");
    EXPECT_EQ(ReportPictures::fileName(40000, "_plt", 1), "R-040000.wmf_plt_b") << "beyond 16 bits";
}

TEST_F(ReportPicturesTest, AThreePhaseHarmonicsReportOfTest7DrawsEachPhaseOnPaper)
{
    // Set before the snapshots, so this desk colour must give way to white in the pictures and be
    // back when the export ends.
    window.bottom.DeskColor = 0x808000;
    const Colours top = coloursOf(window.top);
    const Colours bottom = coloursOf(window.bottom);
    const uint64_t revision = window.top.revision();

    ReportPictures::exportTest(window, ReportPictures::Kind::Harmonics, 3, 0, folder.path(), 7);

    // One selection per phase serves both the top and the bottom picture.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"phase 0", "phase 1", "phase 2"}));
    EXPECT_EQ(filesIn(folder.path()),
              (std::set<std::string>{"R-000007.wmf_top_a", "R-000007.wmf_bot_a", "R-000007.wmf_top_b",
                                     "R-000007.wmf_bot_b", "R-000007.wmf_top_c", "R-000007.wmf_bot_c"}));
    for (const std::string& name : filesIn(folder.path())) {
        const QImage image = picture(folder.path() / name);
        EXPECT_EQ(image.size(), QSize(1200, 600)) << name;
        // Qt holds the resolution in whole dots per metre: 200 dots per inch become 7874, which is
        // just under 200 when turned back. Hence the tolerance.
        EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 200.0, 0.5) << name;
        // The mask drops the alpha byte, leaving only the colour to compare.
        EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu) << name << ": white paper";
        EXPECT_EQ(pixelsOf(image, qRgb(255, 255, 0)), 0) << name << ": no yellow on paper";
    }
    // The top chart has no blue subset of its own: its blue is the wave.
    EXPECT_GT(pixelsOf(picture(folder.path() / "R-000007.wmf_top_a"), qRgb(0, 0, 255)), 200);
    EXPECT_GT(pixelsOf(picture(folder.path() / "R-000007.wmf_bot_b"), qRgb(0, 0, 255)), 40 * 100) << "blue bars";
    EXPECT_NE(bytesOf(folder.path() / "R-000007.wmf_top_a"), bytesOf(folder.path() / "R-000007.wmf_top_c"))
        << "each phase's own drawing";

    // Keeps two samples for viewing, with .png added so that ordinary viewers open them.
    // Overwriting lets the test run again over its earlier copies.
    for (const char* name : {"R-000007.wmf_top_a", "R-000007.wmf_bot_b"})
        fs::copy_file(folder.path() / name, fs::path(HARLO_REPORT_TEST_PICTURES) / (std::string(name) + ".png"),
                      fs::copy_options::overwrite_existing);

    EXPECT_EQ(coloursOf(window.top), top);
    EXPECT_EQ(coloursOf(window.bottom), bottom) << "the subset that was blue stays blue, the yellow one yellow";
    // Three phases were selected, so three revisions are allowed. Changing the colours for paper
    // and back must add none.
    EXPECT_EQ(window.top.revision() - revision, 3u) << "redrawn by the selections only";
}

TEST_F(ReportPicturesTest, ASinglePhaseHarmonicsReportSelectsTheFirstPhase)
{
    ReportPictures::exportTest(window, ReportPictures::Kind::Harmonics, 1, 0, folder.path(), 12);
    // Phase 0 is selected although the file names carry no letter. A single-phase flicker report
    // selects phase -1 instead, as the table in the next test shows.
    EXPECT_EQ(window.calls, std::vector<std::string>{"phase 0"});
    EXPECT_EQ(filesIn(folder.path()), (std::set<std::string>{"R-000012.wmf_top", "R-000012.wmf_bot"}));
}

TEST_F(ReportPicturesTest, FlickerPicturesFollowTheChartFlag)
{
    // A flag of zero or below must draw nothing and not even select a phase, while 1 and 2 both
    // draw. Each phase then selects two bottom charts in turn, one for each of its pictures.
    struct Case {
        int phases;
        int16_t charts;
        std::vector<std::string> calls;
        std::set<std::string> files;
    } cases[] = {
        {1, 0, {}, {}},
        {3, -1, {}, {}},
        {1, 1, {"phase -1", "bottom 7", "bottom 8"}, {"R-000009.wmf_pst", "R-000009.wmf_plt"}},
        {3, 2,
         {"phase 0", "bottom 7", "bottom 8", "phase 1", "bottom 7", "bottom 8", "phase 2", "bottom 7", "bottom 8"},
         {"R-000009.wmf_pst_a", "R-000009.wmf_plt_a", "R-000009.wmf_pst_b", "R-000009.wmf_plt_b",
          "R-000009.wmf_pst_c", "R-000009.wmf_plt_c"}},
    };
    for (const Case& c : cases) {
        // The window and the folder are new for every case, since calls and files would otherwise
        // add up from one case to the next.
        FakeReportTestWindow flicker;
        const Colours bottom = coloursOf(flicker.bottom);
        harlo::testing::TempFolder pictures;
        ReportPictures::exportTest(flicker, ReportPictures::Kind::Flicker, c.phases, c.charts, pictures.path(), 9);
        EXPECT_EQ(flicker.calls, c.calls) << c.phases << " phases, flag " << c.charts;
        EXPECT_EQ(filesIn(pictures.path()), c.files);
        for (const std::string& name : c.files) {
            const QImage image = picture(pictures.path() / name);
            // Flicker pictures are 25 pixels lower than the 1200 by 600 harmonics ones.
            EXPECT_EQ(image.size(), QSize(1200, 575)) << name;
            EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu) << name;
            EXPECT_EQ(pixelsOf(image, qRgb(255, 255, 0)), 0) << name;
        }
        EXPECT_EQ(coloursOf(flicker.bottom), bottom);
    }
}

TEST_F(ReportPicturesTest, APictureThatCannotBeWrittenStopsWithItsNameAndTheColoursComeBack)
{
    // A file in place of the folder makes the write fail for the superuser too, which taking away
    // permissions would not.
    const fs::path occupied = folder.path() / "report_files";
    std::ofstream(occupied) << "a file where the folder should be";
    const Colours top = coloursOf(window.top);
    const Colours bottom = coloursOf(window.bottom);
    try {
        ReportPictures::exportTest(window, ReportPictures::Kind::Harmonics, 3, 0, occupied, 7);
        // FAIL() records the failure and returns from the test, so the checks after the catch
        // block run only when the error was thrown.
        FAIL() << "no error";
    } catch (const ReportError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The picture R-000007.wmf_top_a of the report cannot be written in " + occupied.string() + ".");
    }
    EXPECT_EQ(window.calls, std::vector<std::string>{"phase 0"}) << "stops at the first picture";
    // The export was left by an exception, so the colours must be restored on that way out as
    // well.
    EXPECT_EQ(coloursOf(window.top), top);
    EXPECT_EQ(coloursOf(window.bottom), bottom);
}

} // namespace
} // namespace harlo
