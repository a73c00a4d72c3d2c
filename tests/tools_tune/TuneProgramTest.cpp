#include "ExitCodes.h"
#include "Paths.h"
#include "TempFolder.h"
#include "WholeFile.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace harlo {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file)
{
    return readWholeFile(file).value_or("");
}

// harlol_tune as its own process, headless, on a simulated NI-DAQ card that
// logs its driver calls into calls.log of the program folder.
class TuneProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(home);
        fs::create_directories(system);
        std::ofstream(home / Paths::CardTypeFile) << "NI\r\n";
        std::ofstream(home / Paths::SimCardFile) << "[card]\nfamily = NI-DAQ\ncall_log = calls.log\n";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HARLO_HOME", QString::fromStdString(home.string()));
        environment.insert("HARLO_SYSTEM_DIR", QString::fromStdString(system.string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((work.path() / "config").string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.remove("HARLO_PROMPT");
        process.setProcessEnvironment(environment);
    }

    testing::TempFolder work;
    fs::path home = work.path() / "home";
    fs::path system = work.path() / "system";
    QProcess process;
};

// Nobody can press "Seek now" or close the window where no window is seen:
// the program says so and ends instead of waiting for ever. In the Cal mode
// the result file the window made on loading holds no value then, so that a
// value of an earlier run is not taken for this one's.
TEST_F(TuneProgramTest, HeadlessTheWindowEndsTheProgramAsAnUnansweredMessageDoes)
{
    const std::string earlier = "20000480\r\n";
    struct Case {
        QStringList words;
        std::string resultFile; // afterwards
    };
    const Case cases[] = {{{}, earlier}, {{"Cal"}, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        std::ofstream(system / Paths::TunedFrequencyFile, std::ios::binary) << earlier;
        process.start(QStringLiteral(HARLO_TUNE_PATH), c.words);
        ASSERT_TRUE(process.waitForStarted(10000));
        ASSERT_TRUE(process.waitForFinished(20000)) << "the window waits for an operator who cannot come";
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), ExitFailed) << errors.toStdString();
        EXPECT_TRUE(errors.contains("the window \"Frequency tuning for HARLO\" waits for an operator, who cannot "
                                    "answer it on the offscreen platform"))
            << errors.toStdString();
        EXPECT_EQ(contentOf(system / Paths::TunedFrequencyFile), c.resultFile);
        EXPECT_EQ(contentOf(home / "calls.log"), "") << "the card was touched";
    }
}

// Words other than the one word "Cal" start the normal mode: the run is the
// run without words, to its last line on standard error and its exit code,
// the result file of the Cal mode untouched; only a line naming the words
// is added.
TEST_F(TuneProgramTest, WordsOtherThanCalStartTheNormalModeAndAreNamed)
{
    const std::string earlier = "20000480\r\n";
    const auto run = [&](const QStringList& words) {
        std::ofstream(system / Paths::TunedFrequencyFile, std::ios::binary) << earlier;
        process.start(QStringLiteral(HARLO_TUNE_PATH), words);
        EXPECT_TRUE(process.waitForFinished(20000)) << "the window waits for an operator who cannot come";
        return std::pair {process.exitCode(), process.readAllStandardError().toStdString()};
    };
    const auto [normalCode, normalErrors] = run({});
    ASSERT_EQ(normalCode, ExitFailed) << normalErrors;
    for (const QStringList& words : {QStringList {"cal"}, QStringList {"Cal", "x"}, QStringList {"foo", "bar"}}) {
        const std::string shown = words.join(' ').toStdString();
        SCOPED_TRACE(shown);
        auto [code, errors] = run(words);
        EXPECT_EQ(code, normalCode);
        const std::string named = "harlol_tune: \"" + shown +
                                  "\" is not taken: only the one word \"Cal\", written so, starts the Cal mode; the "
                                  "normal mode starts.\n";
        const std::size_t at = errors.find(named);
        ASSERT_NE(at, std::string::npos) << errors;
        EXPECT_EQ(errors.erase(at, named.size()), normalErrors);
        EXPECT_EQ(contentOf(system / Paths::TunedFrequencyFile), earlier) << "the Cal mode's file was made";
        EXPECT_EQ(contentOf(home / "calls.log"), "") << "the card was touched";
    }
}

} // namespace
} // namespace harlo
