/*
 * Answers or refuses a program's command line, and prepares the program folder with a message box
 * on failure. The words are read in order and the first one that settles the matter ends the
 * reading, so a refused word in front of --help wins over it. No exit code means that every word
 * is left to the program.
 */
#include "ToolProgram.h"

#include "Paths.h"
#include "Prompt.h"

#include <QCoreApplication>
#include <cstdio>
#include <filesystem>

namespace harlo {
namespace {

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QString usage(const ToolCommandLine& line)
{
    return QStringLiteral("usage: %1 [--help | --version]%2\n")
        .arg(line.name, line.wordsUsage.isEmpty() ? QString() : QLatin1Char(' ') + line.wordsUsage);
}

QString environment()
{
    return QStringLiteral("\nenvironment:\n"
                          "  HARLO_HOME        the program folder [~/.local/share/harlo]\n"
                          "  HARLO_SYSTEM_DIR  the system folder [<program folder>/system]\n"
                          "  QT_QPA_PLATFORM   offscreen runs it without a display\n");
}

} // namespace

std::optional<int> answerToolCommandLine(const ToolCommandLine& line, const QStringList& words)
{
    for (const QString& word : words) {
        if (word == QLatin1String("--help")) {
            print(stdout, usage(line) + QLatin1Char('\n') + line.description + environment());
            return ToolExitNormal;
        }
        if (word == QLatin1String("--version")) {
            print(stdout, line.name + QStringLiteral(" " HARLO_VERSION "\n"));
            return ToolExitNormal;
        }
        // A leading dash is refused even where the program takes words. For "report.docx --help",
        // a program that takes words prints its help, while one that takes none refuses
        // report.docx before it reaches --help.
        if (word.startsWith(QLatin1Char('-')) || line.wordsUsage.isEmpty()) {
            print(stderr, QStringLiteral("%1: unknown option or word \"%2\"\n%3Try \"%1 --help\".\n")
                              .arg(line.name, word, usage(line)));
            return ToolExitBadCommandLine;
        }
    }
    return std::nullopt;
}

bool prepareToolFolder()
{
    try {
        // Exceptions other than filesystem_error pass on to the caller.
        Paths::prepareProgramFolder();
        return true;
    } catch (const std::filesystem::filesystem_error& error) {
        // The title is the application name at this moment, so the name has to be set before the
        // call.
        Prompt::instance().message(QCoreApplication::applicationName(),
                                   QStringLiteral("The program folder cannot be prepared: %1")
                                       .arg(QString::fromLocal8Bit(error.what())),
                                   PromptButtons::Ok, PromptIcon::Critical);
        return false;
    }
}

} // namespace harlo
