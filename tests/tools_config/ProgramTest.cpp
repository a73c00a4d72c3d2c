#include "ConfigTesting.h"
#include "EditPassword.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <fstream>

namespace harlo {
namespace {

// The built program, run as the operator would start it, without a display.
class ProgramTest : public testing::ConfigSettingsTest {
protected:
    struct Run {
        int exitCode;
        QString output;
        QString errors;
    };
    Run run(const QString& program, const QStringList& arguments, const QStringList& answers = {},
            const QByteArray& input = {})
    {
        const std::filesystem::path script = work.path() / "answers";
        std::ofstream(script) << answers.join(QLatin1Char('\n')).toStdString() << '\n';
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HARLO_HOME", QString::fromStdString((work.path() / "home").string()));
        environment.insert("HARLO_SYSTEM_DIR", QString::fromStdString((work.path() / "system").string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(config.path().string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("HARLO_PROMPT", "scripted");
        environment.insert("HARLO_PROMPT_SCRIPT", QString::fromStdString(script.string()));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(HARLO_CONFIG_PROGRAM_DIR "/") + program, arguments);
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    testing::TempFolder work;
};

TEST_F(ProgramTest, NoCalibrationAndNoAnsweredEndsTheProgram)
{
    const Run result = run(QStringLiteral("harlol_config"), {}, {QStringLiteral("No")});
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains(QStringLiteral("Conversion failed"))) << result.errors.toStdString();
}

TEST_F(ProgramTest, ADatabaseThatCannotBeOpenedEndsWithExitCode1)
{
    std::filesystem::create_directories(work.path() / "home" / "database" / "test_summary.db");
    const Run result = run(QStringLiteral("harlol_config"), {}, {QStringLiteral("Ok")});
    EXPECT_EQ(result.exitCode, 1) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains(QStringLiteral("cannot be opened: "))) << result.errors.toStdString();
}

TEST_F(ProgramTest, SetPasswordReadsTheNewPasswordTwiceFromStandardInput)
{
    const Run result = run(QStringLiteral("harlol_config"), {QStringLiteral("--set-password")}, {},
                           QByteArray("Bench 4\nBench 4\n"));
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_TRUE(EditPassword::accepts(QStringLiteral("bench 4")));
    EXPECT_FALSE(EditPassword::accepts(QStringLiteral("mip_gate")));
    EXPECT_FALSE(result.errors.contains(QStringLiteral("Bench"))) << "the password is never echoed";
}

TEST_F(ProgramTest, TheOemEditionStartsTheEditorUnderItsOwnName)
{
    const Run result = run(QStringLiteral("kalto_config"), {QStringLiteral("--help")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.output.contains(QStringLiteral("usage: kalto_config"), Qt::CaseInsensitive))
        << result.output.toStdString();
}

} // namespace
} // namespace harlo
