#include "ExitCodes.h"
#include "Report.h"
#include "ReportWordFixture.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace harlo {
namespace {

namespace fs = std::filesystem;

// Answers the file dialog with a given path and notes how it was asked.
class DialogPrompt final : public Prompt {
public:
    explicit DialogPrompt(QString answer) : answer_(std::move(answer)) {}

    QString title, folder, filter;

protected:
    PromptAnswer showMessage(const QString&, const QString&, PromptButtons, PromptIcon,
                             std::optional<PromptAnswer>) override
    {
        ADD_FAILURE() << "no message expected";
        return PromptAnswer::Ok;
    }
    std::optional<QString> askInput(const QString&, const QString&, const QString&) override { return {}; }
    QString askOpenFileName(const QString& t, const QString& f, const QString& filterText) override
    {
        title = t;
        folder = f;
        filter = filterText;
        return answer_;
    }
    QString askSaveFileName(const QString&, const QString&, const QString&) override { return {}; }

private:
    QString answer_;
};

class ReportWindowTest : public testing::ReportWordFixture {
protected:
    QPushButton* command(const char* name) { return window.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QString label() { return window.findChild<QLabel*>(QStringLiteral("Label1"))->text(); }
    QTimer* timer() { return window.findChild<QTimer*>(QStringLiteral("Timer1")); }
    DialogPrompt& useDialogAnswering(const fs::path& path)
    {
        auto dialog = std::make_unique<DialogPrompt>(QString::fromStdString(path.string()));
        DialogPrompt& installed = *dialog;
        Prompt::install(std::move(dialog));
        return installed;
    }

    Report window;
};

TEST_F(ReportWindowTest, AFileChosenInTheDialogBecomesTheDocumentAndTheCountdownClosesTheWindow)
{
    window.show();
    ASSERT_EQ(window.model().start(""), std::nullopt);
    EXPECT_EQ(window.windowTitle(), "Generating report");
    EXPECT_FALSE(command("Command1")->isEnabled());
    EXPECT_TRUE(command("Command2")->isEnabled());
    EXPECT_EQ(command("Command1")->text(), "generate report");
    EXPECT_EQ(command("Command2")->text(), "select a report file");

    const DialogPrompt& dialog = useDialogAnswering(putReport("harmonics_class_d_below_range.rpt"));
    command("Command2")->click();
    EXPECT_EQ(dialog.title, "select a report file");
    EXPECT_EQ(dialog.folder.toStdString(), reports().string());
    EXPECT_EQ(dialog.filter, "HARLO report files (*.rpt_runtime *.rpt_replay)");
    EXPECT_TRUE(command("Command1")->isEnabled());

    command("Command1")->click();
    EXPECT_TRUE(fs::exists(document()));
    EXPECT_FALSE(command("Command1")->isEnabled());
    EXPECT_FALSE(command("Command2")->isEnabled());
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(timer()->interval(), 1000);

    window.model().tick();
    EXPECT_EQ(label(), "Report completed.  You may open R-000123.docx to view/print the report.\n"
                       "This program will exit in 10 seconds.");
    const QString path = QStringLiteral(HARLO_REPORT_WORD_TEST_PICTURES "/Report_countdown.png");
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();

    for (int tick = 2; tick <= 11; ++tick)
        window.model().tick();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(window.model().exitCode(), 0);
}

TEST_F(ReportWindowTest, AWrongTypeOnTheCommandLineLeavesTheWindowWaitingAndClosingGivesOne)
{
    window.show();
    const fs::path input = putReport("harmonics_steady_state.rpt", "R-000123.RPT_RUNTIME");
    ASSERT_EQ(window.model().start(input.string()), std::nullopt);
    EXPECT_EQ(label(), "Wrong file type.  Please try a gain.");
    EXPECT_FALSE(command("Command1")->isEnabled());
    EXPECT_FALSE(command("Command2")->isEnabled());
    EXPECT_FALSE(timer()->isActive());
    const QString path = QStringLiteral(HARLO_REPORT_WORD_TEST_PICTURES "/Report_wrong_type.png");
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
    EXPECT_TRUE(window.isVisible());
    window.close();
    EXPECT_EQ(window.model().exitCode(), 1);
}

// --- The program itself ---------------------------------------------------

struct ProgramRun {
    int exitCode;
    QString errors;
};

// The program as the main program or an operator starts it: its own
// program folder and settings, no display, no one to answer a prompt.
ProgramRun runProgram(const fs::path& root, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HARLO_HOME"), QString::fromStdString((root / "home").string()));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((root / "config").string()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("HARLO_PROMPT"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HARLO_REPORT_WORD_PROGRAM), arguments);
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("did not end")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST_F(ReportWindowTest, TheProgramJoinsItsArgumentsIntoThePathAndEndsWithTheResult)
{
    const fs::path folder = reports() / "bench 2  east";
    const fs::path input = putReport("harmonics_class_a_rule200.rpt", "R-000123.rpt_runtime", folder);
    writeDefaults("VOLTAGEPAGE = 1\r\n");
    QStringList words = QString::fromStdString(input.string()).split(QLatin1Char(' '));
    words.prepend(QStringLiteral("--"));

    const ProgramRun made = runProgram(root(), words);
    EXPECT_EQ(made.exitCode, 0) << made.errors.toStdString();
    EXPECT_TRUE(fs::exists(folder / "R-000123.docx"));
    EXPECT_NE(readWholeFile(root() / "config/Norvale/Norvale.ini").value_or("").find("Report%20Status=0"),
              std::string::npos);

    // A failure's message cannot be answered here: the prompt layer ends
    // the program as failed, and no document is made.
    fs::remove(folder / "R-000123.docx");
    fs::remove(folder / "R-000123.wmf_top");
    const ProgramRun failed = runProgram(root(), words);
    EXPECT_EQ(failed.exitCode, ExitFailed);
    EXPECT_TRUE(failed.errors.contains("R-000123.wmf_top")) << failed.errors.toStdString();
    EXPECT_FALSE(fs::exists(folder / "R-000123.docx"));
}

// A chart picture whose header claims far more pixels than its data holds
// (some hundred bytes that claim 9999 x 9999) is named with what it lacks,
// and no document is made of it.
TEST_F(ReportWindowTest, TheProgramRefusesAPictureWhoseDataLacksThePixelsItClaims)
{
    const fs::path input = putReport("harmonics_class_a_rule200.rpt");
    const fs::path picture = reports() / "R-000123.wmf_top";
    writeFile(picture, testing::pngClaiming(9999, 9999));
    ASSERT_LT(fs::file_size(picture), 200u);

    const ProgramRun run = runProgram(root(), {QString::fromStdString(input.string())});
    EXPECT_EQ(run.exitCode, ExitFailed);
    // Its data holds the 30 rows of 60 pixels of 8-bit red, green and blue
    // that it was made with; each row is a filter byte and its pixels.
    const std::string told = "The chart picture " + picture.string() + " claims 9999 x 9999 pixels, but its image "
                             "data unpacks to " + std::to_string(30 * (1 + 60 * 3)) + " of the " +
                             std::to_string(9999ull * (1 + 9999 * 3)) + " bytes they take.";
    EXPECT_TRUE(run.errors.contains(QString::fromStdString(told))) << run.errors.toStdString();
    EXPECT_FALSE(fs::exists(document()));
}

// Where no window is seen, the window that would wait for an operator (for
// a file to be chosen, or to be closed after a file of the wrong type) ends
// the program with 1 and says why on standard error; nothing is made.
TEST_F(ReportWindowTest, AWindowNobodyCanSeeEndsTheProgramWithOne)
{
    const fs::path wrongType = putReport("harmonics_steady_state.rpt", "R-000123.RPT_RUNTIME");
    const QStringList commandLines[] = {{}, {QString::fromStdString(wrongType.string())}};
    for (const QStringList& words : commandLines) {
        SCOPED_TRACE(words.join(QLatin1Char(' ')).toStdString());
        const ProgramRun run = runProgram(root(), words);
        EXPECT_EQ(run.exitCode, ExitFailed);
        EXPECT_TRUE(run.errors.contains(
            QStringLiteral("the window \"Generating report\" waits for an operator, who cannot answer it on the "
                           "offscreen platform")))
            << run.errors.toStdString();
        EXPECT_FALSE(fs::exists(document()));
    }
}

} // namespace
} // namespace harlo
