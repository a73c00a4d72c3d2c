// The report window on screen (offscreen): its controls show the model,
// its clicks and its close box reach it, and it goes when the model closes.

#include "ReportWindowFixture.h"
#include "frmReport.h"

#include <QCoreApplication>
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

class frmReportTest : public testing::ReportWindowFixture {
protected:
    frmReportTest()
        : window(new frmReport(app, menus, steps, launcher, 7, harmonicsWindow))
    {
        steps.label = [this] { return window->lblWait()->text().toStdString(); };
    }
    ~frmReportTest() override { delete window.data(); }

    // Whether the window has gone, once the events it left are handled.
    bool gone()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }
    void savePicture(const char* name)
    {
        const QString path = QStringLiteral(HARLO_REPORT_TEST_PICTURES "/%1.png").arg(QLatin1String(name));
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    }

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

TEST_F(frmReportTest, AGoodReportShowsEachTextAndEnablesTheViewButtons)
{
    window->GeneratReport();
    EXPECT_TRUE(window->isVisible());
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
    prompt().answer(PromptAnswer::Ok);
    window->GeneratReport();
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(harmonicsWindow.calls, std::vector<std::string>{"enableReportAndStart"});
    EXPECT_TRUE(gone());
}

TEST_F(frmReportTest, AViewButtonClickStartsTheViewerAndClosesTheWindow)
{
    window->GeneratReport();
    launcher.calls.clear();
    window->cmdViewOO()->click();
    EXPECT_EQ(launcher.calls, std::vector<std::string>{"start /usr/bin/soffice " + document().string()});
    EXPECT_EQ(harmonicsWindow.calls, std::vector<std::string>{"enableReportAndStart"});
    EXPECT_TRUE(gone());
}

TEST_F(frmReportTest, AFailedLibreOfficeStartKeepsTheWindowOpen)
{
    window->GeneratReport();
    launcher.failing = {"soffice"};
    prompt().answer(PromptAnswer::Ok);
    window->cmdViewOO()->click();
    EXPECT_EQ(messages(), std::vector<std::string>{"HARLOL: LibreOffice is not installed or not working properly"});
    EXPECT_FALSE(gone());
    EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace harlo
