// linebypass: sets the card's bypass line and, on NI-DAQ cards, holds it
// until its window is closed.
#include "BypassMain.h"
#include "InstalledCardDrivers.h"
#include "ProgramStart.h"
#include "Prompt.h"
#include "frmPCIByPass.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const harlo::ToolCommandLine commandLine {
        QStringLiteral("linebypass"),
        QStringLiteral("Sets the card's bypass line, line 2 of digital port 0, as an output at level 0.\n"
                       "On an Exacq card the driver keeps it and the program ends; on an NI-DAQ card\n"
                       "the program stays, minimised, holding the line until its window is closed.\n"
                       "The card is the one cardtype.txt of the program folder names; on any other card\n"
                       "(an NI-DAQmx card) it says that it serves only these two and ends with exit\n"
                       "code 1. Where no window is seen (QT_QPA_PLATFORM offscreen) nobody could close\n"
                       "the window that holds the NI-DAQ line: it says so on standard error and ends,\n"
                       "the line not held, with exit code 1, as at a message that nobody can answer.\n"),
        QString()};
    const harlo::ToolStartup start = harlo::startToolInFolder(commandLine, argc, argv);
    if (start.exitCode)
        return *start.exitCode;

    harlo::SimulatedCards cards = harlo::installedCardDrivers();
    harlo::BypassMain bypass(cards.drivers);
    if (bypass.run() == harlo::BypassMain::Outcome::End)
        return harlo::ExitNormal;
    // The line is held until the window closes, which nobody could do where
    // no window is seen.
    harlo::Prompt::requireSeenWindow(harlo::frmPCIByPass::Caption);
    return harlo::frmPCIByPass::holdUntilClosed();
}
