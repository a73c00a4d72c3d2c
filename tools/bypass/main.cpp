// linebypass: sets the card's bypass line and, on NI-DAQ cards, holds it
// until its window is closed.
#include "BypassMain.h"
#include "InstalledCardDrivers.h"
#include "ProgramStart.h"
#include "frmPCIByPass.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const harlo::ToolCommandLine commandLine {
        QStringLiteral("linebypass"),
        QStringLiteral("Sets the card's bypass line, line 2 of digital port 0, as an output at level 0.\n"
                       "On an Exacq card the driver keeps it and the program ends; on an NI-DAQ card\n"
                       "the program stays, minimised, holding the line until its window is closed.\n"
                       "The card is the one cardtype.txt of the program folder names.\n"),
        QString()};
    const harlo::ToolStartup start = harlo::startToolInFolder(commandLine, argc, argv);
    if (start.exitCode)
        return *start.exitCode;

    harlo::SimulatedCards cards = harlo::installedCardDrivers();
    harlo::BypassMain bypass(cards.drivers);
    if (bypass.run() == harlo::BypassMain::Outcome::End)
        return harlo::ExitNormal;
    return harlo::frmPCIByPass::holdUntilClosed();
}
