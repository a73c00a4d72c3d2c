// harlozarnl_to_ascii: turns a test data file into text files, at once when
// the command line names one, else from its window.
#include "Form1.h"
#include "ProgramStart.h"
#include "QtEventPump.h"
#include "ReplayLibrary.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const harlo::ToolCommandLine commandLine{
        QStringLiteral("harlozarnl_to_ascii"),
        QStringLiteral("Turns a test data file (.harlo_data) into tab-separated text files under\n"
                       "ASCII_files in the program folder: the setup dump, the window parameters,\n"
                       "the two-cycle samples and the failed waveforms. With a data file it converts\n"
                       "at once and ends; without one its window waits for the operator to pick one.\n"
                       "The rest of the command line is the data file's path, blanks included; \"--\"\n"
                       "before it lets a path beginning with \"-\" through.\n"
                       "\n"
                       "exit codes: 0 converted, or the window closed; 1 a conversion failed; 2 a bad\n"
                       "command line.\n"),
        QStringLiteral("[--] [data file]")};
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> exitCode = harlo::answerToolCommandLine(commandLine, words))
        return *exitCode;

    // Qt takes none of the command line: all of it is the data file's.
    int qtArgc = 1;
    const std::unique_ptr<QApplication> application =
        harlo::openApplication(qtArgc, argv, "harlozarnl_to_ascii");
    QApplication::setApplicationName(commandLine.name);
    harlo::QtEventPump pump;
    harlo::EventPump::install(&pump);
    harlo::ZarnlReplay library;
    harlo::Form1 window(library);
    window.show();
    const int exitCode = window.model().start(harlo::toolWords(words).toStdString()) ? 0 : application->exec();
    harlo::EventPump::install(nullptr);
    return exitCode;
}
