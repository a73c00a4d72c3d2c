/*
 * Checks what the warning window tells the operator about data saving, and its look, size, place
 * and icon. A test puts the help file name, category and test number in an AppState, sets
 * warn_code and calls Show, which settles the caption, the one label to display and the file name.
 * The tests that compare paths set HARLO_HOME through a ScopedEnv before the window is built, so
 * the expected paths do not depend on the machine.
 */
#include "AppState.h"
#include "Paths.h"
#include "ScreenUnits.h"
#include "TempFolder.h"
#include "frmWarning.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace harlo {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

// The fields from code to testNumber are inputs, apart from name, and those from caption on are
// expected results. The note is compared only when noteShown is true, but dataFileName is compared
// in every case and is empty when nothing is saved. The name also becomes the test name and part
// of the picture's file name, so it must be unique and hold only letters, digits or underscores.
struct WarningCase {
    const char* name;
    int16_t code;
    const char* helpFile;
    int16_t category;
    int16_t testNumber;
    const char* caption;
    bool noteShown;
    bool warningShown;
    const char* note;
    const char* dataFileName;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const WarningCase& c, std::ostream* out) { *out << c.name; }

// The program folder of the lab that the notes name.
constexpr const char* LabFolder = "/lab/harlo";

// What the operator reads: the note without the places where a long path
// may break.
std::string readable(const QLabel& label) { return label.text().remove(QChar(0x200B)).toStdString(); }

// This text is expected in lblWarning for every code, even while that label is hidden.
const char* const NoSaving = "Warning:  Data saving is disabled.  This test can not be replayed later.";

class WarningTexts : public ::testing::TestWithParam<WarningCase> {
protected:
    // As a fixture member it is set before the test body runs and lasts until after the window in
    // that body is destroyed.
    ScopedEnv programFolder{"HARLO_HOME", LabFolder};
};

TEST_P(WarningTexts, FollowTheSavingCodeBrandAndCategory)
{
    const WarningCase& c = GetParam();
    AppState state;
    state.defaults.HelpFileName = c.helpFile;
    state.setup.test_cat = c.category;
    state.ini.test_number = c.testNumber;

    frmWarning window(state);
    // The code has to be set before Show, which chooses the label and works out the path from it.
    window.warn_code = c.code;
    window.Show();

    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.windowTitle().toStdString(), c.caption);
    // isHidden reports the label's own state, independent of whether its window is on the screen,
    // which is checked separately above.
    EXPECT_EQ(!window.lblNote->isHidden(), c.noteShown);
    EXPECT_EQ(!window.lblWarning->isHidden(), c.warningShown);
    if (c.noteShown) {
        EXPECT_EQ(readable(*window.lblNote), c.note);
    }
    EXPECT_EQ(window.dataFileName().toStdString(), c.dataFileName);
    EXPECT_EQ(window.lblWarning->text().toStdString(), NoSaving);
    // What the operator reads in the middle of the window.
    const QLabel* seen = c.noteShown ? window.lblNote : window.lblWarning;
    // childAt finds the topmost visible child at a point, so this also fails when the right label
    // is shown but is covered or lies elsewhere.
    EXPECT_EQ(window.childAt(window.rect().center()), seen);
    // The macro must be a string literal, because it is joined to the text after it at compile
    // time.
    const QString picture = QStringLiteral(HARLO_DISPLAY_TEST_PICTURES "/frmWarning_%1.png").arg(c.name);
    EXPECT_TRUE(window.grab().save(picture)) << picture.toStdString();
}

// Code 3 leads to data_files and .harlo_data, code 4 to wave_files and .harlo_wave, and the other
// codes to no file. Categories 0 and 1 give H and category 2 gives F, after the brand's prefix.
// The test number is padded to six digits, so code 4 with kalto.chm, category 1 and number 32000
// ends in wave_files/KALTO_H-032000.harlo_wave.
INSTANTIATE_TEST_SUITE_P(
    Codes, WarningTexts,
    ::testing::Values(
        WarningCase{"NothingSaved", 0, "harlozarnl.chm", 0, 123, "WARNING!", false, true, "", ""},
        WarningCase{"HarmonicsResults", 3, "harlozarnl.chm", 0, 123, "", true, false,
                    "Data will be saved in /lab/harlo/data_files/HARLOL_H-000123.harlo_data",
                    "/lab/harlo/data_files/HARLOL_H-000123.harlo_data"},
        WarningCase{"FlickerResultsOem", 3, "kalto.chm", 2, 123, "", true, false,
                    "Data will be saved in /lab/harlo/data_files/KALTO_F-000123.harlo_data",
                    "/lab/harlo/data_files/KALTO_F-000123.harlo_data"},
        WarningCase{"FlickerRawData", 4, "harlozarnl.chm", 2, 123, "", true, false,
                    "Raw data will be saved in /lab/harlo/wave_files/HARLOL_F-000123.harlo_wave",
                    "/lab/harlo/wave_files/HARLOL_F-000123.harlo_wave"},
        WarningCase{"HarmonicsRawDataOemLargeNumber", 4, "kalto.chm", 1, 32000, "", true, false,
                    "Raw data will be saved in /lab/harlo/wave_files/KALTO_H-032000.harlo_wave",
                    "/lab/harlo/wave_files/KALTO_H-032000.harlo_wave"},
        // A help file of no known brand: the test writes the own brand's
        // files, and the note names them.
        WarningCase{"UnknownBrandNamesTheOwnBrandsFile", 3, "other.chm", 0, 123, "", true, false,
                    "Data will be saved in /lab/harlo/data_files/HARLOL_H-000123.harlo_data",
                    "/lab/harlo/data_files/HARLOL_H-000123.harlo_data"},
        WarningCase{"NoHelpFileRawData", 4, "", 2, 7, "", true, false,
                    "Raw data will be saved in /lab/harlo/wave_files/HARLOL_F-000007.harlo_wave",
                    "/lab/harlo/wave_files/HARLOL_F-000007.harlo_wave"},
        // The analysis writes no file under any other code.
        WarningCase{"ResultsWithoutSomeWaveforms1SaveNothing", 1, "harlozarnl.chm", 0, 123, "WARNING!", false, true,
                    "", ""},
        WarningCase{"ResultsWithoutSomeWaveforms2SaveNothing", 2, "kalto.chm", 2, 123, "WARNING!", false, true, "",
                    ""},
        WarningCase{"AnyOtherCodeSavesNothing", 9, "kalto.chm", 2, 123, "WARNING!", false, true, "", ""}),
    [](const ::testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

TEST(frmWarning, LooksAsDesigned)
{
    AppState state;
    frmWarning window(state);
    // The design's size must already hold after construction, before any Show.
    EXPECT_EQ(window.size(), QSize(twipsToPixels(6405), twipsToPixels(795)));

    struct Look {
        const QLabel* label;
        QColor background;
        QColor text;
    };
    for (const Look& look : {Look{window.lblNote, QColor(0x00, 0xFF, 0x00), QColor(0x00, 0x00, 0xC0)},
                             Look{window.lblWarning, QColor(0xFF, 0xFF, 0x00), QColor(0xFF, 0x00, 0x00)}}) {
        SCOPED_TRACE(look.label->objectName().toStdString());
        // A child widget does not paint its palette's Window colour unless this is on, so the
        // colour check below would mean little without it.
        EXPECT_TRUE(look.label->autoFillBackground());
        EXPECT_EQ(look.label->palette().color(QPalette::Window), look.background);
        EXPECT_EQ(look.label->palette().color(QPalette::WindowText), look.text);
        EXPECT_TRUE(look.label->font().bold());
        EXPECT_DOUBLE_EQ(look.label->font().pointSizeF(), 13.5);
        EXPECT_EQ(look.label->alignment(), Qt::AlignCenter);
    }
}

TEST(frmWarning, ShowsAgainForTheNextTestWithItsNumber)
{
    ScopedEnv programFolder("HARLO_HOME", LabFolder);
    AppState state;
    state.defaults.HelpFileName = "harlozarnl.chm";
    state.ini.test_number = 41;
    frmWarning window(state);
    window.warn_code = 3;
    window.Show();
    window.close();

    // The same window is used again after a close, so the note has to be worked out at each Show
    // and not just once at construction.
    state.ini.test_number = 42;
    window.Show();
    EXPECT_EQ(readable(*window.lblNote), "Data will be saved in /lab/harlo/data_files/HARLOL_H-000042.harlo_data");
    window.close();

    // The next test saves nothing: the warning alone, in the design's size.
    window.warn_code = 0;
    // Nothing of the previous note may remain: the label, the caption, the file name and the size
    // are all checked after this Show.
    window.Show();
    EXPECT_TRUE(window.lblNote->isHidden());
    EXPECT_FALSE(window.lblWarning->isHidden());
    EXPECT_EQ(window.windowTitle().toStdString(), "WARNING!");
    EXPECT_EQ(window.dataFileName().toStdString(), "");
    EXPECT_EQ(window.size(), QSize(twipsToPixels(6405), twipsToPixels(795)));
}

// A deep program folder makes a path far wider than the window: it breaks
// after its folders, and the window grows until the whole note shows.
TEST(frmWarning, ALongPathShowsWhole)
{
    const std::string deepFolder = "/srv/laboratory/compliance/harmonics-and-flicker/programs/harlo";
    ScopedEnv programFolder("HARLO_HOME", deepFolder);
    AppState state;
    state.defaults.HelpFileName = "harlozarnl.chm";
    state.ini.test_number = 1;
    frmWarning window(state);
    window.warn_code = 3;
    window.Show();
    EXPECT_EQ(readable(*window.lblNote),
              "Data will be saved in " + deepFolder + "/data_files/HARLOL_H-000001.harlo_data");
    const QLabel& note = *window.lblNote;
    // Despite its name this is a height in pixels, the one the wrapped text needs at the label's
    // present width.
    const int lines = note.heightForWidth(note.width());
    EXPECT_GT(lines, twipsToPixels(825)) << "more lines than the design's";
    EXPECT_GE(note.height(), lines);
    EXPECT_GE(window.height(), lines);
    // The label keeps its design width, so a longer path can only add height.
    EXPECT_EQ(note.width(), twipsToPixels(6450));
    EXPECT_TRUE(window.grab().save(QStringLiteral(HARLO_DISPLAY_TEST_PICTURES "/frmWarning_long_path.png")));
}

TEST(frmWarning, IsPlacedBesideTheMainWindow)
{
    AppState state;
    frmWarning window(state);
    window.placeBeside(QPoint(100, 40));
    // At 15 twips to a pixel, 4500 twips are 300 pixels and 2000 twips are 133 after the fraction
    // is dropped. Added to the origin (100, 40) this gives (400, 173).
    EXPECT_EQ(window.pos(), QPoint(100 + 300, 40 + 133)) << "4500 and 2000 twips";

    // The new place replaces the one set above and is not added to it.
    window.placeBesideMainWindow();
    EXPECT_EQ(window.pos(), QPoint(300, 133)) << "no main window yet: from the screen's corner";
}

TEST(frmWarning, TheOemEditionShowsItsPicture)
{
    // Declared before the two variables that name it, so it is destroyed after them.
    TempFolder home;
    ScopedEnv programFolder("HARLO_HOME", home.path().string());
    ScopedEnv systemFolder("HARLO_SYSTEM_DIR", (home.path() / "system").string());
    // Must follow both variables, so that the preparation takes place in the temporary folder.
    Paths::prepareProgramFolder();

    AppState state;
    state.defaults.HelpFileName = "harlozarnl.chm";
    frmWarning own(state);
    own.Show();
    // An icon without a picture offers no sizes. A window with no icon of its own reports the
    // application's, so this also relies on the application having none.
    EXPECT_TRUE(own.windowIcon().availableSizes().isEmpty());

    state.defaults.HelpFileName = "kalto.chm";
    frmWarning oem(state);
    oem.Show();
    EXPECT_FALSE(oem.windowIcon().availableSizes().isEmpty());
}

} // namespace
} // namespace harlo
