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
                       "ASCII_files in the program folder, making its folders there when missing: the\n"
                       "setup dump, the window parameters, the two-cycle samples and the failed\n"
                       "waveforms. With a data file it converts at once and ends; without one its\n"
                       "window waits for the operator to pick one. The rest of the command line is\n"
                       "the data file's path, blanks included; \"--\" before it lets a path beginning\n"
                       "with \"-\" through.\n"
                       "\n"
                       "A conversion that fails (its message names the text files it left\n"
                       "incomplete), a data file whose last window was cut short (its whole windows\n"
                       "are converted) and a name that is no data file's end it with exit code 1. So\n"
                       "does its window where no window is seen (QT_QPA_PLATFORM offscreen), saying\n"
                       "so on standard error, as at a message that nobody can answer.\n"),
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
