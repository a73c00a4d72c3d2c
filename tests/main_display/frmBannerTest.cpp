/*
 * Checks the window that announces a finished test: how it decides between pass and fail, the
 * colours that follow, its layout, its hold on the caller and its icon. The verdict comes from the
 * test category, which selects either the harmonics statistics or the flicker output. Each test
 * fills an AppState and zeroed records before it builds a banner from them.
 */
#include "AppState.h"
#include "Paths.h"
#include "ScreenUnits.h"
#include "TempFolder.h"
#include "frmBanner.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace harlo {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

// The records are large: kept off the stack and zeroed as the library
// leaves them before a test.
struct Records {
    harlo_stats stats{};
    // Has no initialiser of its own: the zeros come from make_unique<Records>(), which clears the
    // whole object first. A plain local Records would not give that guarantee.
    harlo_output_f flicker{};
};

struct BannerCase {
    // Also the suffix of the test's name and of its picture file, so it must be unique and hold
    // only letters, digits or underscores.
    const char* name;
    // Categories 0 and 1 are judged by the harmonics flag, 2 by the flicker result; in both
    // records a zero means passed.
    int16_t category;
    int16_t harmonicsFailed; // the flag at the head of the statistics
    int16_t flickerResult;   // the flicker output's overall result
    bool passed;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const BannerCase& c, std::ostream* out) { *out << c.name; }

class BannerResult : public ::testing::TestWithParam<BannerCase> {};

TEST_P(BannerResult, DecidesAndColoursByTheTestKind)
{
    const BannerCase& c = GetParam();
    AppState state;
    state.setup.test_cat = c.category;
    auto records = std::make_unique<Records>();
    records->stats.test_verdict = c.harmonicsFailed;
    records->flicker.fail_any = c.flickerResult;

    // The static decision is checked apart from the window, so a failure tells a wrong verdict
    // from a wrong display of it.
    EXPECT_EQ(frmBanner::testPassed(c.category, records->stats, records->flicker), c.passed);

    frmBanner banner(state, records->stats, records->flicker);
    EXPECT_EQ(banner.passed(), c.passed);
    const QColor window = c.passed ? QColor(0x00, 0xFF, 0x00) : QColor(0xFF, 0x00, 0x00);
    const QColor text = c.passed ? QColor(0x00, 0x00, 0xFF) : QColor(0xFF, 0xFF, 0x00);
    const QColor button = c.passed ? QColor(0xC0, 0xFF, 0xC0) : QColor(0xFF, 0xC0, 0xC0);
    EXPECT_EQ(banner.palette().color(QPalette::Window), window);
    EXPECT_TRUE(banner.autoFillBackground());
    EXPECT_EQ(banner.Label1->palette().color(QPalette::WindowText), text);
    EXPECT_FALSE(banner.Label1->autoFillBackground()) << "the label lets the window's colour through";
    EXPECT_EQ(banner.Command1->palette().color(QPalette::Button), button);
    const QString picture = QStringLiteral(HARLO_DISPLAY_TEST_PICTURES "/frmBanner_%1.png").arg(c.name);
    EXPECT_TRUE(banner.grab().save(picture)) << picture.toStdString();
}

// In each case the two records disagree, so reading the wrong one gives the wrong verdict. With
// {2, 1, 0}, category 2 takes the flicker result 0 and passes, although the harmonics flag is 1.
INSTANTIATE_TEST_SUITE_P(
    Results, BannerResult,
    ::testing::Values(BannerCase{"SteadyHarmonicsPassed", 0, 0, 1, true},
                      BannerCase{"HarmonicsFailed", 1, 1, 0, false},
                      BannerCase{"HarmonicsPassedWhateverTheFlickerResult", 1, 0, 1, true},
                      BannerCase{"FlickerFailedThoughNoHarmonicsFlag", 2, 0, 1, false},
                      BannerCase{"FlickerPassedWhateverTheHarmonicsFlag", 2, 1, 0, true}),
    [](const ::testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

TEST(frmBanner, LooksAsDesignedBesideTheMainWindow)
{
    AppState state;
    auto records = std::make_unique<Records>();
    const frmBanner banner(state, records->stats, records->flicker);
    EXPECT_TRUE(banner.windowTitle().isEmpty());
    EXPECT_EQ(banner.size(), QSize(twipsToPixels(9915), twipsToPixels(5625)));
    EXPECT_EQ(banner.Label1->text().toStdString(), "Test Completed");
    // A range and not one size, because the letters' width depends on the font the machine
    // provides; the word widths below are the real condition.
    EXPECT_LE(banner.Label1->font().pointSizeF(), 72);
    EXPECT_GE(banner.Label1->font().pointSizeF(), 40) << "still large letters";
    EXPECT_TRUE(banner.Label1->font().bold());
    // Each word shows whole on its line.
    const QFontMetrics metrics(banner.Label1->font());
    for (const QString& word : {QStringLiteral("Test"), QStringLiteral("Completed")})
        EXPECT_LE(metrics.horizontalAdvance(word), banner.Label1->width()) << word.toStdString();
    EXPECT_EQ(banner.Command1->text().toStdString(), "OK");
    EXPECT_DOUBLE_EQ(banner.Command1->font().pointSizeF(), 24);
    // At 1440 twips and 96 pixels to the inch a pixel is 15 twips, and 1000 / 15 = 66.7 rounds to
    // 67.
    EXPECT_EQ(banner.pos(), QPoint(67, 67)) << "1000 twips right of and below the main window's corner";
}

TEST(frmBanner, HoldsTheCallerUntilOkIsPressed)
{
    AppState state;
    auto records = std::make_unique<Records>();
    frmBanner banner(state, records->stats, records->flicker);
    const QWidget* modalWhileOpen = nullptr;
    bool shownWhileOpen = false;
    // exec() blocks this function, so the press has to come from a timer, which fires once exec()
    // runs its event loop. The lambda only notes what it sees; the checks follow after exec()
    // returns, while the captured locals are still alive.
    QTimer::singleShot(0, [&] {
        modalWhileOpen = QApplication::activeModalWidget();
        shownWhileOpen = banner.isVisible();
        banner.Command1->click();
    });
    // A second timer ends a run that OK failed to end, so that the test
    // fails instead of hanging.
    QTimer::singleShot(5000, &banner, &QDialog::reject);

    // Accepted shows that OK ended the dialog, as the fallback timer's reject() would return
    // Rejected.
    EXPECT_EQ(banner.exec(), QDialog::Accepted);
    EXPECT_EQ(modalWhileOpen, &banner);
    EXPECT_TRUE(shownWhileOpen);
    EXPECT_FALSE(banner.isVisible());
}

TEST(frmBanner, TheOemEditionShowsItsPicture)
{
    TempFolder home;
    // Both variables are set before prepareProgramFolder() runs. The temporary folder is declared
    // ahead of them and so is destroyed after them.
    ScopedEnv programFolder("HARLO_HOME", home.path().string());
    ScopedEnv systemFolder("HARLO_SYSTEM_DIR", (home.path() / "system").string());
    Paths::prepareProgramFolder();
    auto records = std::make_unique<Records>();

    AppState state;
    state.defaults.HelpFileName = "harlozarnl.chm";
    const frmBanner own(state, records->stats, records->flicker);
    EXPECT_TRUE(own.windowIcon().availableSizes().isEmpty());

    // Only the help file's name changes between the two banners, so the icon must follow from it.
    // The first banner was built and checked under the old name.
    state.defaults.HelpFileName = "kalto.chm";
    const frmBanner oem(state, records->stats, records->flicker);
    EXPECT_FALSE(oem.windowIcon().availableSizes().isEmpty());
}

} // namespace
} // namespace harlo
