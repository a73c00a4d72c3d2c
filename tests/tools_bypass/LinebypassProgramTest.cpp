/*
 * Runs the linebypass executable as a child process against a simulated card and judges it by its
 * exit code, its standard error and the driver calls it logged. prepare has to come first: it
 * writes the program folder and sets the environment of the shared QProcess, which answerWith and
 * onPlatform then amend. start launches the program with whatever environment stands at that
 * moment, and callLog reads what reached the card, either after the end or while the program still
 * runs.
 */
#include "ExitCodes.h"
#include "Paths.h"
#include "TempFolder.h"
#include "WholeFile.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace harlo {
namespace {

namespace fs = std::filesystem;

// linebypass as its own process on a simulated card, headless, with every
// driver call it makes appended to calls.log of its program folder.
class LinebypassProgramTest : public ::testing::Test {
protected:
    // The family text is spliced into the ini file as it is, so a caller can append further keys
    // to the card section: "Exacq\nboard = 0" gives the family line followed by a line "board =
    // 0".
    void prepare(const std::string& cardWord, const std::string& family)
    {
        fs::create_directories(home);
        std::ofstream(home / Paths::CardTypeFile) << cardWord << "\r\n";
        std::ofstream(home / Paths::SimCardFile) << "[card]\nfamily = " << family << "\ncall_log = calls.log\n";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HARLO_HOME", QString::fromStdString(home.string()));
        environment.insert("HARLO_SYSTEM_DIR", QString::fromStdString((work.path() / "system").string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((work.path() / "config").string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // A prompt setting inherited from the shell that runs the tests would reach the child; the
        // cases with an unanswered message need it absent until answerWith sets it.
        environment.remove("HARLO_PROMPT");
        process.setProcessEnvironment(environment);
    }
    // A log that cannot be read counts as empty text, so a caller can poll before the program has
    // created the file.
    std::string callLog(const char* name = "calls.log") const { return readWholeFile(home / name).value_or(""); }
    // The answers of the next start's prompts.
    void answerWith(const std::string& answers)
    {
        // processEnvironment returns a copy, so the changed copy has to be set back. It takes
        // effect at the next start and stays for later ones.
        QProcessEnvironment environment = process.processEnvironment();
        const fs::path script = work.path() / "answers.txt";
        std::ofstream(script) << answers << "\n";
        environment.insert("HARLO_PROMPT", "scripted");
        environment.insert("HARLO_PROMPT_SCRIPT", QString::fromStdString(script.string()));
        process.setProcessEnvironment(environment);
    }
    void onPlatform(const QString& platform)
    {
        QProcessEnvironment environment = process.processEnvironment();
        environment.insert("QT_QPA_PLATFORM", platform);
        process.setProcessEnvironment(environment);
    }
    void start()
    {
        process.start(QStringLiteral(HARLO_LINEBYPASS_PATH), {});
        // A failed ASSERT leaves this helper but not the calling test, whose own wait for the
        // process then fails as well.
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // The order of these members matters: home is built from work, and on destruction the process
    // goes before the folder it runs in.
    testing::TempFolder work;
    fs::path home = work.path() / "home";
    QProcess process;
};

TEST_F(LinebypassProgramTest, OnExacqTheLineIsSetAndTheProgramEnds)
{
    prepare("EXACQ", "Exacq");
    start();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), ExitNormal);
    // Comparing the whole log fixes the order and the arguments of the calls, and that no further
    // call follows the write.
    EXPECT_EQ(callLog(), "XDA_Board_Init(1, 0)\nXDA_Dout_Config(1, 0, -1, 0)\nXDA_Dout_Write(1, 0, 2, 0)\n");
}

TEST_F(LinebypassProgramTest, OnNiDaqTheProgramStaysToHoldTheLine)
{
    prepare("NI", "NI-DAQ");
    // A platform whose windows are seen (through a VNC client): the operator
    // can close the window.
    onPlatform("vnc:port=0");
    start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A program that stays gives no end to wait for, so the log is polled. After 20 seconds the
    // loop gives up, and the comparison below shows what was logged.
    while (callLog().find("DIG_Line_Config") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(callLog(), "Init_DA_Brds(1)\nDIG_Line_Config(1, 0, 2, 1)\n");
    EXPECT_FALSE(process.waitForFinished(1000)) << "the program ended, and the line with it";
    // waitForFinished also returns false for a process that had already finished, so the state is
    // needed to tell the two apart.
    EXPECT_EQ(process.state(), QProcess::Running);
    // The window would hold the process open, so it is killed, and waited for before the fixture
    // removes its folder.
    process.kill();
    process.waitForFinished(10000);
}

// Where no window is seen nobody can close the window that holds the line:
// the program says so and ends, releasing the line, instead of waiting for
// ever.
TEST_F(LinebypassProgramTest, HeadlessOnNiDaqTheProgramEndsAsAnUnansweredMessageDoes)
{
    prepare("NI", "NI-DAQ");
    start();
    ASSERT_TRUE(process.waitForFinished(20000)) << "the window waits for an operator who cannot come";
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), ExitFailed) << errors.toStdString();
    EXPECT_TRUE(errors.contains("the window \"DUR OrAzez...\" waits for an operator, who cannot answer it on the "
                                "offscreen platform"))
        << errors.toStdString();
}

TEST_F(LinebypassProgramTest, OnNiDaqmxTheProgramSaysWhichCardsItServesAndEndsWithoutTouchingTheCard)
{
    prepare("MNI", "DAQmx");
    start();
    ASSERT_TRUE(process.waitForFinished(20000));
    // Headless and unanswered, the message goes to standard error.
    EXPECT_EQ(process.exitCode(), ExitFailed);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(errors.contains("linebypass serves the Exacq cards (cardtype.txt EXACQ) and the NI-DAQ cards (NI).  "
                                "The card chosen in cardtype.txt of the program folder, an NI-DAQmx card (\"MNI\"), "
                                "is not one of them."))
        << errors.toStdString();
    EXPECT_EQ(callLog(), "");

    // The second run answers the message from a script. Both runs share one folder, so the log
    // still being empty afterwards speaks for both.
    answerWith("Ok");
    start();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), ExitFailed);
    EXPECT_EQ(callLog(), "");
}

TEST_F(LinebypassProgramTest, TheDemonstrationsExacqCardGetsItsLineSet)
{
    prepare("EXACQ", "Exacq");
    // prepare has already written a card file of this name, so the copy must be allowed to
    // overwrite it. The calls are then read from card-calls.log, not from the calls.log that
    // prepare names.
    fs::copy_file(HARLO_DEMO_DIR "/simcard-exacq.ini", home / Paths::SimCardFile, fs::copy_options::overwrite_existing);
    start();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), ExitNormal) << process.readAllStandardError().toStdString();
    EXPECT_EQ(callLog("card-calls.log"), "XDA_Board_Init(1, 0)\nXDA_Dout_Config(1, 0, -1, 0)\nXDA_Dout_Write(1, 0, 2, 0)\n");
}

TEST_F(LinebypassProgramTest, NoExacqBoardEndsWithExitCode1AfterTheMessage)
{
    prepare("EXACQ", "Exacq\nboard = 0");
    start();
    ASSERT_TRUE(process.waitForFinished(20000));
    // Nobody can answer the message headless: the prompt layer ends the
    // program, with the same code as when a script answers it.
    EXPECT_EQ(process.exitCode(), ExitFailed);
    EXPECT_NE(process.readAllStandardError().indexOf("You may need to reboot"), -1);

    answerWith("Ok");
    start();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), ExitFailed);
}

} // namespace
} // namespace harlo
