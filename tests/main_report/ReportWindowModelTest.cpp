// The report window's rules on fakes: what each outcome of a report shows,
// offers and gives back.

#include "ReportWindowFixture.h"
#include "ReportWindowModel.h"

namespace harlo {
namespace {

using testing::Completed;
using testing::FakeReportSteps;
using testing::Generating;
using testing::Manual;
using testing::Preparing;

class ReportWindowModelTest : public testing::ReportWindowFixture {
protected:
    // The fake calls this as each step begins, so it reads the label in force at that moment. It
    // is tied to the member model: a test that builds its own model still records this one's label
    // in steps.calls.
    ReportWindowModelTest() { steps.label = [this] { return model.label(); }; }

    // Test number 7 must match document(), which names R-000007.docx. The references are to
    // fixture members, which the base class has built by now.
    ReportWindowModel model{app, menus, steps, launcher, 7, harmonicsWindow};
};

TEST_F(ReportWindowModelTest, EachLabelIsShownBeforeTheWorkItAnnounces)
{
    EXPECT_EQ(model.label(), Preparing);
    EXPECT_FALSE(model.viewMSEnabled());
    EXPECT_FALSE(model.viewOOEnabled());
    model.GeneratReport();
    // The bracketed text was taken on entry to each step, so a label set only after its step had
    // begun would fail here.
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"prepare 7 [" + Preparing + "]",
                                                       "build R-000007.rpt_runtime [" + Generating + "]"}));
    EXPECT_EQ(model.ReportViewPath(), document());
}

TEST_F(ReportWindowModelTest, OutcomesOfTheReport)
{
    // A lastReport of 3 means the number set before the run was left alone. The messages are those
    // of this case only, and closed tells whether the window went by itself.
    struct Case {
        const char* what;
        FakeReportSteps::Document document;
        std::string prepareError;
        bool office;
        std::string label;
        int32_t lastReport;
        bool viewMS;
        bool viewOO;
        std::vector<std::string> messages;
        std::vector<std::string> started;
        bool closed;
    } cases[] = {
        {"good, LibreOffice there", FakeReportSteps::Document::Written, "", true, Completed, 7, true, true, {}, {},
         false},
        {"good, no LibreOffice", FakeReportSteps::Document::Written, "", false, Completed, 7, true, false, {}, {},
         false},
        {"builder failure", FakeReportSteps::Document::Failed, "", true, Generating, 3, false, false,
         {"Report Creation Error: The template HARLOZARNL_H1000000.docx is missing: " + document().string()}, {},
         true},
        {"empty document", FakeReportSteps::Document::Empty, "", true, Manual, 3, false, false, {},
         {"start " + Paths::besideThisProgram(Paths::ReportProgram).string()}, false},
        {"input file failure", FakeReportSteps::Document::Written, "The picture R-000007.wmf_top_a cannot be written.",
         true, Preparing, 3, false, false, {"Report Creation Error: The picture R-000007.wmf_top_a cannot be written."},
         {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(document());
        // An older document with content lies in place before every case, so the mere presence of
        // a file cannot pass for success. In the empty case the fake's build reports success but
        // truncates this file to nothing, and the expected result is the Manual label and a start
        // of the report program.
        std::ofstream(document()) << "PK the older document";
        app.LastReportTestNum = 3;
        steps.document = c.document;
        steps.prepareError = c.prepareError;
        // The fixture has already installed soffice, and the launcher is shared by all cases, so
        // the list is emptied before a case chooses.
        launcher.installed.clear();
        if (c.office)
            launcher.install({"soffice"});
        launcher.calls.clear();
        if (!c.messages.empty())
            prompt().answer(PromptAnswer::Ok);
        // Prompts add up over the loop, so the count before the run marks where this case's begin.
        // The input file failure starts with 1 already recorded, from the builder failure, and
        // compares from the second on.
        const std::size_t shown = messages().size();

        ReportWindowModel report(app, menus, steps, launcher, 7, harmonicsWindow);
        report.GeneratReport();

        EXPECT_EQ(report.label(), c.label);
        EXPECT_EQ(app.LastReportTestNum, c.lastReport);
        EXPECT_EQ(report.viewMSEnabled(), c.viewMS);
        EXPECT_EQ(report.viewOOEnabled(), c.viewOO);
        const std::vector<std::string> all = messages();
        EXPECT_EQ(std::vector<std::string>(all.begin() + long(shown), all.end()), c.messages);
        EXPECT_EQ(launcher.calls, c.started) << "the report program starts with no arguments";
        EXPECT_EQ(report.closed(), c.closed);
        // The empty case is left out because its build has overwritten the older document.
        if (c.document == FakeReportSteps::Document::Failed || !c.prepareError.empty()) {
            EXPECT_EQ(readFile(document()), "PK the older document") << "left on disk, not offered";
        }
    }
}

TEST_F(ReportWindowModelTest, ClosingGivesBackTheButtonsOfItsTestWindowOnce)
{
    // A second model for test 9 is bound to the flicker window while the member model stays on the
    // harmonics one, so a mix-up of the two would show in their calls. The second close() must add
    // no further call.
    ReportWindowModel flicker(app, menus, steps, launcher, 9, flickerWindow);
    flicker.GeneratReport();
    flicker.close();
    flicker.close();
    EXPECT_EQ(flickerWindow.calls, std::vector<std::string>{"enableReportAndStart"});
    EXPECT_EQ(harmonicsWindow.calls, std::vector<std::string>{}) << "not the other test window";
    EXPECT_TRUE(menus.enabled("mnuFileClose"));
    EXPECT_TRUE(flicker.closed());
    EXPECT_EQ(app.LastReportTestNum, 9) << "kept after the window goes";
}

TEST_F(ReportWindowModelTest, AFailedReportClosesTheWindowAndGivesTheButtonsBack)
{
    // No close() follows in this test: the failure alone has to close the window, give the buttons
    // back and enable the File menu's entry that the fixture disabled.
    steps.document = FakeReportSteps::Document::Failed;
    prompt().answer(PromptAnswer::Ok);
    model.GeneratReport();
    EXPECT_EQ(harmonicsWindow.calls, std::vector<std::string>{"enableReportAndStart"});
    EXPECT_TRUE(menus.enabled("mnuFileClose"));
}

TEST_F(ReportWindowModelTest, EachViewButtonStartsItsViewerAndClosesTheWindow)
{
    // The two viewers are reached differently: viewMS hands the document to the desktop to open,
    // viewOO starts soffice with the document as its argument.
    struct Case {
        void (ReportWindowModel::*click)();
        std::string call;
    } cases[] = {
        {&ReportWindowModel::viewMS, "open " + document().string()},
        {&ReportWindowModel::viewOO, "start /usr/bin/soffice " + document().string()},
    };
    for (const Case& c : cases) {
        ReportWindowModel report(app, menus, steps, launcher, 7, harmonicsWindow);
        report.GeneratReport();
        // Without this the second round would still hold the first round's open call and the
        // comparison with a single entry would fail.
        launcher.calls.clear();
        (report.*c.click)();
        EXPECT_EQ(launcher.calls, std::vector<std::string>{c.call});
        EXPECT_TRUE(report.closed()) << c.call;
    }
    EXPECT_EQ(messages(), std::vector<std::string>{});
}

TEST_F(ReportWindowModelTest, AViewerThatDoesNotStartKeepsTheWindowOpenWithItsMessage)
{
    model.GeneratReport();
    // Set after the report is made, so soffice still counts as installed and it is the start
    // itself that fails.
    launcher.failing = {"soffice"};
    prompt().answer(PromptAnswer::Ok);
    model.viewOO();
    EXPECT_EQ(messages(), std::vector<std::string>{"HARLOL: LibreOffice is not installed or not working properly"});
    EXPECT_FALSE(model.closed());

    launcher.opens = false;
    prompt().answer(PromptAnswer::Ok);
    model.viewMS();
    // The LibreOffice message is still in the list, so only the last one is compared.
    EXPECT_EQ(messages().back(), "HARLOL: No application of the desktop opens R-000007.docx.");
    EXPECT_FALSE(model.closed());
    EXPECT_EQ(harmonicsWindow.calls, std::vector<std::string>{}) << "its buttons stay held back";
}

} // namespace
} // namespace harlo
