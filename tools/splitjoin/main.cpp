// splitjoin: cuts a file into numbered pieces and glues them together again.
#include "ProgramEventPump.h"
#include "ProgramStart.h"
#include "Prompt.h"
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
                       "Its window waits for an operator: where no window is seen (QT_QPA_PLATFORM\n"
                       "offscreen) it says so on standard error and ends with exit code 1, as at a\n"
                       "message that nobody can answer.\n"),
        QString()};
    // Reads the command line through the text above and makes the application object that exec
    // runs below.
    const harlo::ToolStartup start = harlo::startTool(commandLine, argc, argv);
    // Tests whether an exit code is present, not its value: a stored 0 ends the program here too.
    if (start.exitCode)
        return *start.exitCode;
    // Declared before the window, so it outlives the window and the whole event loop.
    const harlo::ProgramEventPump pump;
    harlo::frmReridUred window;
    // Comes before show and exec, so that a run without a seen window ends here instead of waiting
    // for input.
    harlo::Prompt::requireSeenWindow(window.windowTitle());
    window.show();
    return start.application->exec();
}
