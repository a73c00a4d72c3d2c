// harlozarnl_to_ascii: turns a test data file into text files, at once when
// the command line names one, else from its window.
#include "Form1.h"
#include "ProgramEventPump.h"
#include "ProgramStart.h"
#include "Prompt.h"
#include "ReplayLibrary.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const harlo::ToolCommandLine commandLine{
        QStringLiteral("harlozarnl_to_ascii"),
        QStringLiteral("Turns a test data file (.harlo_data) into tab-separated text files under\n"
                       "ASCII_files in the program folder: the setup dump, the window parameters, the\n"
                       "two-cycle samples and the failed waveforms. With a data file it converts at\n"
                       "once and ends; without one its window waits for the operator to pick one. The\n"
                       "rest of the command line is the data file's path, blanks included; \"--\"\n"
                       "before it lets a path beginning with \"-\" through.\n"
                       "\n"
                       "It makes no folder: the main program prepares ASCII_files and the folders in\n"
                       "it at its start, and a conversion into a folder that is missing writes\n"
                       "nothing and names the folder. A conversion that fails (its message names the\n"
                       "text files it left incomplete), a data file whose last window was cut short\n"
                       "(its whole windows are converted) and a name that is no data file's end it\n"
                       "with exit code 1. So does its window where no window is seen (QT_QPA_PLATFORM\n"
                       "offscreen), saying so on standard error, as at a message that nobody can\n"
                       "answer.\n"),
        QStringLiteral("[--] [data file]")};
    const harlo::ToolStartup start = harlo::startTool(commandLine, argc, argv);
    if (start.exitCode)
        return *start.exitCode;
    const harlo::ProgramEventPump pump;
    harlo::ZarnlReplay library;
    harlo::Form1 window(library);
    window.show();
    switch (window.model().start(start.file)) {
    case harlo::ConverterModel::Outcome::Waiting:
        harlo::Prompt::requireSeenWindow(window.windowTitle());
        return start.application->exec();
    case harlo::ConverterModel::Outcome::Converted: return harlo::ExitNormal;
    case harlo::ConverterModel::Outcome::Incomplete:
    case harlo::ConverterModel::Outcome::Refused: break;
    }
    return harlo::ExitFailed;
}
