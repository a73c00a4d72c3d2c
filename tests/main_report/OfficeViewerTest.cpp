// LibreOffice found on the search path and started on a document.

#include "FakeProcessLauncher.h"
#include "OfficeViewer.h"

#include <gtest/gtest.h>

namespace harlo {
namespace {

using testing::FakeProcessLauncher;

// The first row has both programs installed, so it alone shows that soffice is preferred to
// libreoffice. In the last row only another program is there, and the empty path must go together
// with available() being false.
TEST(OfficeViewerTest, TheProbeTakesSofficeThenLibreoffice)
{
    struct Case {
        std::initializer_list<const char*> installed;
        std::filesystem::path office;
    } cases[] = {
        {{"soffice", "libreoffice"}, "/usr/bin/soffice"},
        {{"libreoffice"}, "/usr/bin/libreoffice"},
        {{"lp"}, ""},
    };
    for (const Case& c : cases) {
        FakeProcessLauncher launcher;
        launcher.install(c.installed);
        const OfficeViewer viewer(launcher);
        EXPECT_EQ(viewer.office(), c.office);
        EXPECT_EQ(viewer.available(), !c.office.empty());
    }
}

TEST(OfficeViewerTest, ViewStartsLibreOfficeWithThePathAsOneArgument)
{
    FakeProcessLauncher launcher;
    launcher.install({"libreoffice"});
    const std::filesystem::path document = "/lab/100% #1 reports/R-000007.docx";
    EXPECT_EQ(OfficeViewer(launcher).view(document), std::nullopt);
    EXPECT_EQ(launcher.calls, std::vector<std::string>{"start /usr/bin/libreoffice " + document.string()});
    // The text in calls joins program and path with spaces, so a path split at its own spaces
    // would look the same there. The argument list tells the two apart.
    EXPECT_EQ(launcher.argumentLists.back(), std::vector<std::string>{document.string()}) << "no URL made by hand";
}

TEST(OfficeViewerTest, ViewSaysWhenLibreOfficeIsMissingOrDoesNotStart)
{
    FakeProcessLauncher missing;
    EXPECT_EQ(OfficeViewer(missing).view("/r/R-000007.docx"), OfficeViewer::NotWorking);
    EXPECT_EQ(missing.calls, std::vector<std::string>{});

    FakeProcessLauncher broken;
    broken.install({"soffice"});
    // A program is there to be found this time, so the message has to come from the start that
    // fails.
    broken.failing = {"soffice"};
    EXPECT_EQ(OfficeViewer(broken).view("/r/R-000007.docx"), "LibreOffice is not installed or not working properly");
}

} // namespace
} // namespace harlo
