// cal_harlol: calibrates the A/D channels of the test system against an
// external meter and hands the calibration to the other programs.
#include "CalibrationProcedure.h"
#include "InstalledCardDrivers.h"
#include "ProgramEventPump.h"
#include "ProgramStart.h"
#include "Prompt.h"
#include "QtBeeper.h"
#include "TextPrinter.h"
#include "frmCalibrate.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const harlo::ToolCommandLine commandLine {
        QStringLiteral("cal_harlol"),
        QStringLiteral("Calibrates the channels of the A/D card: finds the card's true base clock, the DC\n"
                       "offset of every channel and, from the values an external meter shows, the gain\n"
                       "of every channel. Accept stores the calibration in database/calibrate.db, writes\n"
                       "HARLO calibration.dat into the system folder and the report calibrate.log.\n"
                       "\n"
                       "Its window waits for an operator: where no window is seen (QT_QPA_PLATFORM\n"
                       "offscreen) it says so on standard error and ends with exit code 1, as at a\n"
                       "message that nobody can answer.\n"),
        QString()};
    const harlo::ToolStartup start = harlo::startToolInFolder(commandLine, argc, argv);
    if (start.exitCode)
        return *start.exitCode;
    const harlo::ProgramEventPump pump;

    harlo::SimulatedCards cards = harlo::installedCardDrivers();
    harlo::LpPrinter printer;
    harlo::QtBeeper beeper;
    harlo::CalibrationProcedure procedure({cards.drivers, printer, beeper});
    harlo::frmCalibrate window(procedure);
    // After the start's own messages (the backup folder, a database that
    // cannot be used), which a script may answer: the window waits for a
    // click on Calibrate that nobody can give where it is not seen.
    harlo::Prompt::requireSeenWindow(window.windowTitle());
    window.show();
    return start.application->exec();
}
