/*
 * Takes a separate program from its raw arguments to an application object. The command line is
 * answered first, before any application object exists, so help, version and refusals need no
 * display. Only when that leaves no exit code is the application opened and, for a program that
 * works in the program folder, the folder prepared. A caller must look at exitCode first: after an
 * answer or a refusal the application pointer is null. Two file-level variables pass the title and
 * the earlier message handler to the handler in force while the application object is made.
 */
#include "ProgramStart.h"

#include "CommandLineWords.h"
#include "MemoryReserve.h"
#include "Paths.h"
#include "Prompt.h"
#include "harlo_records_session.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace harlo {
namespace {

// openApplication fills both. The title is kept as a bare pointer, so its text must stay in place
// until the application object is made.
QtMessageHandler qtMessageHandler = nullptr;
const char* applicationTitle = "";

QString usage(const ToolCommandLine& line)
{
    // Filling the places in one call keeps a percent sign inside an inserted text from being taken
    // for a place itself.
    return QStringLiteral("usage: %1 [--help | --version%2]%3\n")
        .arg(line.name, line.ownOption.isEmpty() ? QString() : QStringLiteral(" | ") + line.ownOption,
             line.wordsUsage.isEmpty() ? QString() : QLatin1Char(' ') + line.wordsUsage);
}

QString environment()
{
    return QStringLiteral("\nenvironment:\n"
                          "  HARLO_HOME        the program folder [~/.local/share/harlo]\n"
                          "  HARLO_SYSTEM_DIR  the system folder [<program folder>/system]\n"
                          "  QT_QPA_PLATFORM   offscreen runs it without a display\n");
}

QString environmentValue(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? QLatin1Char('"') + qEnvironmentVariable(name) + QLatin1Char('"')
                                           : QStringLiteral("not set");
}

// While the application object is made, Qt's one fatal error is a platform
// that cannot start: on a desktop platform, no display to open.
void stopWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Warnings and other messages that do not end the program go on to the handler that was there
    // before.
    if (type != QtFatalMsg) {
        qtMessageHandler(type, context, message);
        return;
    }
    printText(stderr,
              QStringLiteral("%1: no display can be opened (DISPLAY %2, WAYLAND_DISPLAY %3, QT_QPA_PLATFORM %4).\n"
                             "Start it on a desktop, or without one with QT_QPA_PLATFORM=offscreen "
                             "(see %1 --help).\n")
                  .arg(QLatin1String(applicationTitle), environmentValue("DISPLAY"),
                       environmentValue("WAYLAND_DISPLAY"), environmentValue("QT_QPA_PLATFORM")));
    // Leaves without running destructors or exit handlers, which would meet a half-made
    // application object. The message is already out, because printText flushes.
    std::_Exit(ExitFailed);
}

} // namespace

void printText(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

std::optional<int> answerToolCommandLine(const ToolCommandLine& line, const QStringList& words)
{
    const CommandLineWords parsed = CommandLineWords::parse(words);
    using Action = CommandLineWords::Action;
    if (parsed.action == Action::Help) {
        printText(stdout, usage(line) + QLatin1Char('\n') + line.description + environment() + QLatin1Char('\n') +
                              QLatin1String(ExitCodesHelp));
        return ExitNormal;
    }
    if (parsed.action == Action::Version) {
        printText(stdout, QStringLiteral("%1 %2.%3.%4\n")
                              .arg(line.name)
                              .arg(HARLO_PROGRAM_MAJOR)
                              .arg(HARLO_PROGRAM_MINOR)
                              .arg(HARLO_PROGRAM_REVISION));
        return ExitNormal;
    }
    QString problem = parsed.problem;
    // An empty wordsUsage therefore does more than shorten the usage line: it makes any word of
    // the program's own a reason to refuse.
    if (parsed.action == Action::Run && !parsed.path.isEmpty() && line.wordsUsage.isEmpty())
        problem = QStringLiteral("it takes no words on its command line: \"%1\"").arg(parsed.path);
    if (problem.isEmpty())
        return std::nullopt;
    return refuseToolCommandLine(line, problem);
}

int refuseToolCommandLine(const ToolCommandLine& line, const QString& problem)
{
    printText(stderr, QStringLiteral("%1: %2\n%3Try \"%1 --help\".\n").arg(line.name, problem, usage(line)));
    return ExitBadCommandLine;
}

QString toolWords(const QStringList& words) { return CommandLineWords::parse(words).path; }

std::unique_ptr<QApplication> openApplication(int& argc, char** argv, const char* title)
{
    applicationTitle = title;
    // The write that would pass the limit fails with EFBIG and is reported
    // as any failed write is; the signal would end the process silently,
    // with a file cut inside its record.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before Qt starts a thread.
    MemoryReserve::keepAddressSpaceSmall();
    // The handler stands only around the constructor. A fatal message after that can have other
    // causes and must not be reported as a missing display.
    qtMessageHandler = qInstallMessageHandler(stopWithoutDisplay);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(qtMessageHandler);
    return application;
}

ToolStartup startTool(const ToolCommandLine& line, int argc, char** argv)
{
    ToolStartup start;
    // Skips argv[0], the program's own name.
    for (int i = 1; i < argc; ++i)
        start.words << QString::fromLocal8Bit(argv[i]);
    start.exitCode = answerToolCommandLine(line, start.words);
    if (start.exitCode)
        return start;
    // Parsed a second time from the raw arguments, because the words above went through
    // fromLocal8Bit, which cannot give back bytes that are invalid in the local encoding.
    start.file = CommandLineWords::parse(argc, argv).file;
    // Both must outlive the application: Qt keeps the count, the title is
    // used if no display can be opened.
    static int qtArgc = 1;
    static QByteArray title;
    title = line.name.toLocal8Bit();
    // With a count of 1 Qt sees argv[0] alone, so a word such as -style is not taken by Qt as its
    // own option.
    start.application = openApplication(qtArgc, argv, title.constData());
    QApplication::setApplicationName(line.name);
    return start;
}

bool prepareFolderAtStart()
{
    // Only a filesystem_error becomes a message and a false result; any other exception passes on
    // to the caller. The box is titled with the application name, which startTool sets, so this is
    // called after it.
    try {
        Paths::prepareProgramFolder();
        return true;
    } catch (const std::filesystem::filesystem_error& error) {
        Prompt::instance().message(QCoreApplication::applicationName(),
                                   QStringLiteral("The program folder cannot be prepared: %1")
                                       .arg(QString::fromLocal8Bit(error.what())),
                                   PromptButtons::Ok, PromptIcon::Critical);
        return false;
    }
}

ToolStartup startToolInFolder(const ToolCommandLine& line, int argc, char** argv)
{
    ToolStartup start = startTool(line, argc, argv);
    // The exit code is tested first, so an answered or refused command line never touches the
    // folder. When the folder fails, the result holds both an exit code and an application object.
    if (!start.exitCode && !prepareFolderAtStart())
        start.exitCode = ExitFailed;
    return start;
}

} // namespace harlo
