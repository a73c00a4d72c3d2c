/*
 * Feeds command lines to ProgramArguments::parse and checks the action, setup file and problem
 * text that come out. A parameterized table covers the word lists without a program name; separate
 * tests cover the argc/argv form, file names that are not UTF-8, and the help and version texts.
 */
#include "ProgramArguments.h"

#include "CaseName.h"
#include "ProgramInfo.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace harlo {
namespace {

using Action = ProgramArguments::Action;

// One command line and its expected outcome. The first field becomes the test's name, so it must
// be unique and hold only letters, digits and underscores.
struct Case {
    const char* what;
    QStringList arguments;
    Action action;
    std::string setupFile;
};

class ProgramArgumentsCase : public ::testing::TestWithParam<Case> {};

// A problem text must be present exactly when the action is Refuse: for Run, Help and Version both
// sides of the last check are true, for Refuse both are false.
TEST_P(ProgramArgumentsCase, Parses)
{
    const Case& c = GetParam();
    const ProgramArguments parsed = ProgramArguments::parse(c.arguments);
    // The bar shows where one word ends and the next begins, which a blank would hide in a path
    // with blanks.
    EXPECT_EQ(parsed.action(), c.action) << c.arguments.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(parsed.setupFile(), c.setupFile) << c.arguments.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(parsed.problem().isEmpty(), c.action != Action::Refuse);
}

// Options are taken from the front: --help decides before --bogus is looked at, and a lone "--"
// ends the options without becoming part of the path.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProgramArgumentsCase,
    ::testing::Values(
        Case {"NoWords", {}, Action::Run, ""}, // a new test
        Case {"SetupFile", {"/lab/Steady_A.harlo_setup"}, Action::Run, "/lab/Steady_A.harlo_setup"},
        // The words of a path with blanks are joined again; blanks around
        // the path stay, as the setup file loading takes it unchanged.
        Case {"PathWithABlank", {"/lab/my", "setup.harlo_setup"}, Action::Run, "/lab/my setup.harlo_setup"},
        Case {"PathWithBlanksAround", {" padded.harlo_setup "}, Action::Run, " padded.harlo_setup "},
        Case {"Help", {"--help"}, Action::Help, ""},
        Case {"ShortHelp", {"-h"}, Action::Help, ""},
        Case {"Version", {"--version"}, Action::Version, ""},
        Case {"HelpBeforeAnUnknownOption", {"--help", "--bogus"}, Action::Help, ""},
        Case {"PathAfterTheEndOfOptions", {"--", "-odd.harlo_setup"}, Action::Run, "-odd.harlo_setup"},
        Case {"EndOfOptionsAlone", {"--"}, Action::Run, ""},
        Case {"UnknownOption", {"--bogus"}, Action::Refuse, ""},
        Case {"UnknownShortOptionBeforeAPath", {"-x", "setup.harlo_setup"}, Action::Refuse, ""},
        Case {"VersionWithAValue", {"--version=2"}, Action::Refuse, ""},
        // Options come in front only: after the path a word is the path's.
        Case {"HelpAfterThePath", {"setup", "--help"}, Action::Run, "setup --help"}),
    testing::NameOf<&Case::what>{});

TEST(ProgramArguments, ARefusalNamesTheOption)
{
    // The word after the unknown option is not taken as a path; the message quotes the option
    // itself.
    EXPECT_TRUE(ProgramArguments::parse(QStringList {"--port", "abc"}).problem().contains(QLatin1String("\"--port\"")));
}

TEST(ProgramArguments, ParsesTheWordsAfterTheProgramName)
{
    // The count of 3 leaves out the closing null, and the program name in front must not end up in
    // the path.
    const char* argv[] = {"HARLOL", "/lab/my", "setup.harlo_setup", nullptr};
    EXPECT_EQ(ProgramArguments::parse(3, argv).setupFile(), "/lab/my setup.harlo_setup");
}

// A name that is not UTF-8 still names its file: its bytes are kept as the
// command line gave them, whatever text they show as.
TEST(ProgramArguments, TheSetupFileKeepsTheBytesOfItsName)
{
    // \xff and the lone \xe9 are not valid UTF-8, so a round trip through text would change them;
    // the third name is valid and must come through equally unchanged.
    const struct {
        std::vector<const char*> words;
        std::string setupFile;
    } cases[] = {
        {{"HARLOL", "/lab/d\xff/Steady_A.harlo_setup"}, "/lab/d\xff/Steady_A.harlo_setup"},
        {{"HARLOL", "--", "-caf\xe9", "my", "setup"}, "-caf\xe9 my setup"},
        {{"HARLOL", "/lab/Messpl\xc3\xa4tze/A.harlo_setup"}, "/lab/Messpl\xc3\xa4tze/A.harlo_setup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setupFile);
        // These lists have no closing null, so the count alone bounds what parse may read.
        const ProgramArguments parsed = ProgramArguments::parse(static_cast<int>(c.words.size()), c.words.data());
        EXPECT_EQ(parsed.action(), Action::Run);
        EXPECT_EQ(parsed.setupFile(), c.setupFile);
    }
}

TEST(ProgramArguments, TheHelpNamesTheOptionsAndEveryEnvironmentVariableRead)
{
    const QString help = ProgramArguments::help();
    EXPECT_TRUE(help.startsWith(ProgramArguments::usage()));
    // A variable or option added to the program's help should be added here too, or its loss from
    // the text goes unnoticed.
    for (const char* name : {"--help", "--version", "HARLO_HOME", "HARLO_SYSTEM_DIR", "HARLO_FLOPPY_DIR",
                             "HARLO_DATA_DIR", "XDG_CONFIG_HOME", "HARLO_PROMPT", "HARLO_PROMPT_SCRIPT",
                             "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        EXPECT_TRUE(help.contains(QLatin1String(name))) << name;
    EXPECT_TRUE(help.contains(QStringLiteral("(default: ~/.local/share/harlo)")));
}

TEST(ProgramArguments, TheVersionIsTheProgramsOwn)
{
    // Built from the ProgramInfo numbers, so a new version needs no change here; the closing line
    // break is part of the text.
    const std::string expected = std::string("HARLOL ") + std::to_string(ProgramInfo::Major) + "." +
                                 std::to_string(ProgramInfo::Minor) + "." + std::to_string(ProgramInfo::Revision) +
                                 "\n";
    EXPECT_EQ(ProgramArguments::version().toStdString(), expected);
}

} // namespace
} // namespace harlo
