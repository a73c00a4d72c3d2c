// splitjoin: cuts a file into numbered pieces and glues them together again.
#include "ProgramEventPump.h"
#include "ProgramStart.h"
#include "frmReridUred.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const harlo::ToolCommandLine commandLine{
        QStringLiteral("splitjoin"),
        QStringLiteral("Cuts a file (as a rule a zip archive of data_files) into numbered pieces of\n"
                       "at most the size typed in its window, and glues such pieces together again.\n"
                       "It takes no file on its command line: its window asks for each file.\n"),
        QString()};
    const harlo::ToolStartup start = harlo::startTool(commandLine, argc, argv);
    if (start.exitCode)
        return *start.exitCode;
    const harlo::ProgramEventPump pump;
    harlo::frmReridUred window;
    window.show();
    return start.application->exec();
}
