// harlozarnl_to_ascii: turns a test data file into text files, at once when
// the command line names one, else from its window.
#include "Form1.h"
#include "ProgramEventPump.h"
#include "ProgramStart.h"
#include "Prompt.h"
#include "ReplayLibrary.h"

#include <QApplication>

// Returns the startup's own exit code if it has one; otherwise the outcome of the model's start
// decides between waiting in the window and ending at once.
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
                       "text files it left incomplete) and a data file whose last window was cut short\n"
                       "(its whole windows are converted) end it with exit code 1.\n"
                       "\n"
                       "A name that does not end in .harlo_data converts nothing: the window stays\n"
                       "open with both its buttons disabled until it is closed. Where no window is\n"
                       "seen (QT_QPA_PLATFORM offscreen) a window that waits, without a file or after\n"
                       "such a name, says so on standard error and ends the program with exit code 1,\n"
                       "as at a message that nobody can answer.\n"),
        QStringLiteral("[--] [data file]")};
    // Holds the application object, so it is declared before the window: a QWidget needs a living
    // QApplication.
    const harlo::ToolStartup start = harlo::startTool(commandLine, argc, argv);
    if (start.exitCode)
        return *start.exitCode;
    const harlo::ProgramEventPump pump;
    // The window is given a reference to the library, so the library comes first and is destroyed
    // after it.
    harlo::ZarnlReplay library;
    harlo::Form1 window(library);
    window.show();
    // The conversion runs inside this call, before any event loop is entered. A converted file
    // therefore ends the program without exec, and only the two waiting outcomes go on to it.
    switch (window.model().start(start.file)) {
    case harlo::ConverterModel::Outcome::Waiting:
    case harlo::ConverterModel::Outcome::NoDataFile:
        // Asked before exec, since the event loop would otherwise wait for an operator who has no
        // window to close.
        harlo::Prompt::requireSeenWindow(window.windowTitle());
        return start.application->exec();
    case harlo::ConverterModel::Outcome::Converted: return harlo::ExitNormal;
    // Leaves the switch for the failure code below, so a calling script can tell an incomplete
    // conversion from a whole one.
    case harlo::ConverterModel::Outcome::Incomplete: break;
    }
    return harlo::ExitFailed;
}
