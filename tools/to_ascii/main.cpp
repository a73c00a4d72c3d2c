// harlozarnl_to_ascii: turns a test data file into text files, at once when
// the command line names one, else from its window.
#include "Form1.h"
#include "ProgramEventPump.h"
#include "ProgramStart.h"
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
                       "A conversion that fails, a data file whose last window was cut short (its\n"
                       "whole windows are converted) and a name that is no data file's end it with\n"
                       "exit code 1.\n"),
        QStringLiteral("[--] [data file]")};
    const harlo::ToolStartup start = harlo::startTool(commandLine, argc, argv);
    if (start.exitCode)
        return *start.exitCode;
    const harlo::ProgramEventPump pump;
    harlo::ZarnlReplay library;
    harlo::Form1 window(library);
    window.show();
    switch (window.model().start(harlo::toolWords(start.words).toStdString())) {
    case harlo::ConverterModel::Outcome::Waiting: return start.application->exec();
    case harlo::ConverterModel::Outcome::Converted: return harlo::ExitNormal;
    case harlo::ConverterModel::Outcome::Incomplete:
    case harlo::ConverterModel::Outcome::Refused: break;
    }
    return harlo::ExitFailed;
}
