// The report window on screen (offscreen): its controls show the model,
// its clicks and its close box reach it, and it goes when the model closes.

#include "ReportWindowFixture.h"
#include "frmReport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace harlo {
namespace {

using testing::Completed;
using testing::FakeReportSteps;
using testing::Generating;
using testing::Preparing;

// Each test gets a fresh window, built in the constructor from the fixture's app, menus, steps,
// launcher and harmonics window. What the window reads while it is being built is therefore fixed
// before a test body runs.
class frmReportTest : public testing::ReportWindowFixture {
protected:
    frmReportTest()
        : window(new frmReport(app, menus, steps, launcher, 7, harmonicsWindow))
    {
        // The fake steps read the label through this hook, so their call log holds the text on
        // screen at the moment of each step. The hook follows the window pointer and must not run
        // once the window has gone.
        steps.label = [this] { return window->lblWait()->text().toStdString(); };
    }
    // A window that has already deleted itself leaves the QPointer null, and deleting null does
    // nothing, so there is no double delete after a close.
    ~frmReportTest() override { delete window.data(); }

    // Whether the window has gone, once the events it left are handled.
    bool gone()
    {
        // A deleteLater takes effect only when its DeferredDelete event is handled, and a test
        // body does not return to an event loop. The null receiver means the events of all
        // objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }
    void savePicture(const char* name)
    {
        // HARLO_REPORT_TEST_PICTURES has to be a string literal, because the compiler joins it to
        // the file pattern. Its folder must exist already: QPixmap::save creates none.
        const QString path = QStringLiteral(HARLO_REPORT_TEST_PICTURES "/%1.png").arg(QLatin1String(name));
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    }

    // QPointer turns null by itself when the window is destroyed. gone() and the destructor both
    // rely on that; a plain pointer would dangle after a close.
    QPointer<frmReport> window;
};

TEST_F(frmReportTest, IsTheSmallTopmostReportGenerationWindow)
{
    EXPECT_EQ(window->windowTitle().toStdString(), "Report Generation");
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->size(), QSize(392, 153));
    EXPECT_EQ(window->lblWait()->objectName().toStdString(), "lblWait");
    EXPECT_EQ(window->lblWait()->text().toStdString(), Preparing);
    EXPECT_EQ(window->cmdViewMS()->objectName().toStdString(), "cmdViewMS");
    EXPECT_EQ(window->cmdViewMS()->text().toStdString(), "View Report");
    EXPECT_EQ(window->cmdViewOO()->objectName().toStdString(), "cmdViewOO");
    EXPECT_EQ(window->cmdViewOO()->text().toStdString(), "View Report with LibreOffice");
    EXPECT_FALSE(window->cmdViewMS()->isEnabled());
    EXPECT_FALSE(window->cmdViewOO()->isEnabled());
}

// The icon by the help file: "harlo30.chm" takes database/harlo.ico,
// "mervik.chm" the OEM picture database/Orsolan_Pellor.bmp; any other help
// file, or a picture that cannot be read, leaves the window's own icon.
TEST_F(frmReportTest, TheIconFollowsTheHelpFile)
{
    const std::filesystem::path database = Paths::inProgram(Paths::DatabaseFolder);
    std::filesystem::create_directories(database);
    // One flat colour per file means a single pixel is enough to tell which picture was loaded.
    const auto solid = [](QColor colour) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    };
    ASSERT_TRUE(solid(Qt::red).save(QString::fromStdString(Paths::inProgram(Paths::Harlo30Icon).string()), "ICO"));
    ASSERT_TRUE(solid(Qt::green).save(QString::fromStdString(Paths::inProgram(Paths::OemPicture).string()), "BMP"));
    struct Case {
        const char* helpFile;
        std::optional<QColor> icon; // nothing: the window's own
    };
    const Case cases[] = {{"harlo30.chm", QColor(Qt::red)}, {"mervik.chm", QColor(Qt::green)},
                          {"harlozarnl.chm", std::nullopt}, {"kalto.chm", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) {
        app.defaults.HelpFileName = c.helpFile;
        const std::unique_ptr<frmReport> shown(new frmReport(app, menus, steps, launcher, 7, harmonicsWindow));
        // Qt sets this attribute when a widget is given an icon that is not null. windowIcon()
        // alone could not tell, since it falls back on the application's icon.
        EXPECT_EQ(shown->testAttribute(Qt::WA_SetWindowIcon), c.icon.has_value()) << c.helpFile;
        if (c.icon) {
            EXPECT_EQ(shown->windowIcon().pixmap(32).toImage().pixelColor(16, 16), *c.icon) << c.helpFile;
        }
    }
    // The same help file showed the red icon above; with the file removed it must leave the window
    // without one.
    std::filesystem::remove(Paths::inProgram(Paths::Harlo30Icon));
    app.defaults.HelpFileName = "harlo30.chm";
    const std::unique_ptr<frmReport> withoutFile(new frmReport(app, menus, steps, launcher, 7, harmonicsWindow));
    EXPECT_FALSE(withoutFile->testAttribute(Qt::WA_SetWindowIcon));
}

TEST_F(frmReportTest, AGoodReportShowsEachTextAndEnablesTheViewButtons)
{
    window->GeneratReport();
    EXPECT_TRUE(window->isVisible());
    // Test number 7 is padded to six digits in the report's name, and the brackets hold what the
    // label hook read.
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"prepare 7 [" + Preparing + "]",
                                                       "build R-000007.rpt_runtime [" + Generating + "]"}))
        << "each text on screen before its work";
    EXPECT_EQ(window->lblWait()->text().toStdString(), Completed);
    EXPECT_TRUE(window->cmdViewMS()->isEnabled());
    EXPECT_TRUE(window->cmdViewOO()->isEnabled());
    savePicture("frmReport_completed");
}

TEST_F(frmReportTest, TheCloseBoxGivesTheButtonsBackAndTheWindowGoes)
{
    window->GeneratReport();
    window->close();
    EXPECT_EQ(harmonicsWindow.calls, std::vector<std::string>{"enableReportAndStart"});
    EXPECT_TRUE(menus.enabled("mnuFileClose"));
    EXPECT_TRUE(gone());
}

TEST_F(frmReportTest, AFailedReportTakesTheWindowAwayAfterItsMessage)
{
    steps.document = FakeReportSteps::Document::Failed;
    // The answer is queued first, because the message comes up inside GeneratReport.
    prompt().answer(PromptAnswer::Ok);
    window->GeneratReport();
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(harmonicsWindow.calls, std::vector<std::string>{"enableReportAndStart"});
    EXPECT_TRUE(gone());
}

TEST_F(frmReportTest, AViewButtonClickStartsTheViewerAndClosesTheWindow)
{
    window->GeneratReport();
    // Drops whatever generating the report started, so that the expectation sees the click's call
    // alone.
    launcher.calls.clear();
    window->cmdViewOO()->click();
    EXPECT_EQ(launcher.calls, std::vector<std::string>{"start /usr/bin/soffice " + document().string()});
    EXPECT_EQ(harmonicsWindow.calls, std::vector<std::string>{"enableReportAndStart"});
    EXPECT_TRUE(gone());
}

TEST_F(frmReportTest, AFailedLibreOfficeStartKeepsTheWindowOpen)
{
    window->GeneratReport();
    // Set after the report is complete, so only the click meets the failure.
    launcher.failing = {"soffice"};
    prompt().answer(PromptAnswer::Ok);
    window->cmdViewOO()->click();
    EXPECT_EQ(messages(), std::vector<std::string>{"HARLOL: LibreOffice is not installed or not working properly"});
    EXPECT_FALSE(gone());
    EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace harlo
