// splitjoin: cuts a file into numbered pieces and glues them together again.
#include "ProgramStart.h"
#include "QtEventPump.h"
#include "frmReridUred.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const harlo::ToolCommandLine commandLine{
        QStringLiteral("splitjoin"),
        QStringLiteral("Cuts a file (as a rule a zip archive of data_files) into numbered pieces of\n"
                       "at most the size typed in its window, and glues such pieces together again.\n"
                       "It takes no file on its command line: its window asks for each file.\n"
                       "\n"
                       "exit codes: 0 the window closed, or a join target that exists; 2 a bad\n"
                       "command line.\n"),
        QString()};
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> exitCode = harlo::answerToolCommandLine(commandLine, words))
        return *exitCode;

    int qtArgc = 1;
    const std::unique_ptr<QApplication> application = harlo::openApplication(qtArgc, argv, "splitjoin");
    QApplication::setApplicationName(commandLine.name);
    harlo::QtEventPump pump;
    harlo::EventPump::install(&pump);
    harlo::frmReridUred window;
    window.show();
    const int exitCode = application->exec();
    harlo::EventPump::install(nullptr);
    return exitCode;
}
