#pragma once

#include "ExitCodes.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace harlo {

// A separate program's command line, read as every program of the system
// reads it: --help (which ends with the exit codes of every program) and
// --version answer at once on standard output (ExitNormal); any other option
// in front is refused on standard error (ExitBadCommandLine); "--" lets words
// beginning with "-" through. The other words are
// the program's own when it takes any, else refused too.
struct ToolCommandLine {
    QString name;        // the program's file name
    QString description; // the lines of --help after the usage line
    QString wordsUsage;  // the words the program takes, for the usage line; empty: none
    // An option the program answers itself before it starts, shown in the
    // usage line beside --help and --version; empty: none.
    QString ownOption = {};
};

// The exit code when the command line was answered or refused; nothing when
// the program is to run with `words`.
std::optional<int> answerToolCommandLine(const ToolCommandLine& line, const QStringList& words);

// Refuses the command line on standard error, saying why, with the usage
// line: ExitBadCommandLine.
int refuseToolCommandLine(const ToolCommandLine& line, const QString& problem);

// The program's own words of a command line that was not answered, joined
// with blanks (a path with blanks needs no quotes).
QString toolWords(const QStringList& words);

// Writes the text to the stream at once.
void printText(std::FILE* stream, const QString& text);

// The application object of a program. Where no display can be opened Qt
// would abort; the program says so instead, under its title, and ends with
// ExitFailed. A file that may grow no further (a file-size limit) fails the
// write that would pass the limit, as a full disk does, instead of ending the
// process. argc must outlive the application.
std::unique_ptr<QApplication> openApplication(int& argc, char** argv, const char* title);

// A separate program started: its own words, and either the exit code of a
// command line answered or refused, or its application object.
struct ToolStartup {
    QStringList words;
    // The words' path as the bytes the program was given, to open the file
    // by: a name that is not UTF-8 keeps its bytes here.
    std::string file;
    std::optional<int> exitCode;
    std::unique_ptr<QApplication> application;
};

// Answers or refuses the command line, else opens the application under the
// program's name (Qt takes none of the command line).
ToolStartup startTool(const ToolCommandLine& line, int argc, char** argv);

// Prepares the program folder; when it cannot, says why in a message box
// with the application's name and returns false.
bool prepareFolderAtStart();

// startTool for a program that works in the program folder: a folder that
// cannot be prepared ends it with ExitFailed.
ToolStartup startToolInFolder(const ToolCommandLine& line, int argc, char** argv);

} // namespace harlo
