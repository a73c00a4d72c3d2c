// harlol_tune: seeks the card's true base clock and stores it, or hands it
// to the program that started it with "Cal".
#include "FrequencyTuning.h"
#include "InstalledCardDrivers.h"
#include "ProgramEventPump.h"
#include "ProgramStart.h"
#include "Prompt.h"
#include "frmMian.h"

#include <QApplication>

// The order of the locals matters: they are destroyed in reverse, so the window goes before the
// tuning object it refers to, and the application held by the startup result goes last of all.
int main(int argc, char** argv)
{
    const harlo::ToolCommandLine commandLine {
        QStringLiteral("harlol_tune"),
        QStringLiteral("Seeks the true base clock of the A/D card against the 50 Hz of the source on\n"
                       "channel 0, on the card family chosen in its window, and stores it as the base\n"
                       "frequency of the current calibration. With the one word Cal it stores nothing\n"
                       "and writes the value found into tempfreq.dat of the system folder as it closes.\n"
                       "Any other words (\"cal\", or \"Cal\" and a second word) start the normal mode,\n"
                       "after a line on standard error that names them.\n"
                       "It serves the DATAQ and NI-DAQ cards (cardtype.txt NI) and the Exacq cards\n"
                       "(EXACQ); on any other card (an NI-DAQmx card) \"Seek now\" says so and seeks\n"
                       "nothing, as it does on a family in the window that is not the card of\n"
                       "cardtype.txt, naming the options for that card.\n"
                       "\n"
                       "Its window waits for an operator: where no window is seen (QT_QPA_PLATFORM\n"
                       "offscreen) it says so on standard error and ends with exit code 1, as at a\n"
                       "message that nobody can answer; in the Cal mode tempfreq.dat then holds no\n"
                       "value.\n"),
        QStringLiteral("[Cal]")};
    // A set exit code means the run ends here, before any card driver or window is created.
    // Otherwise the result must stay alive until the end, as it holds the application whose exec()
    // runs below.
    const harlo::ToolStartup start = harlo::startToolInFolder(commandLine, argc, argv);
    if (start.exitCode)
        return *start.exitCode;
    // Not used by name afterwards; it stays in place for the rest of main, the seek included.
    const harlo::ProgramEventPump pump;
    const QString words = harlo::toolWords(start.words);
    // An empty string means there is nothing to report. Otherwise the line goes to standard error
    // and the program carries on, with the mode decided separately by isCalMode().
    if (const QString notTaken = harlo::FrequencyTuning::wordsNotTaken(words); !notTaken.isEmpty())
        harlo::printText(stderr, commandLine.name + QStringLiteral(": ") + notTaken + QLatin1Char('\n'));

    harlo::SimulatedCards cards = harlo::installedCardDrivers();
    harlo::FrequencyTuning tuning(cards.drivers, harlo::FrequencyTuning::isCalMode(words));
    // The window's constructor already calls load() on the tuning object, so loading is done
    // before the window is shown.
    harlo::frmMian window(tuning);
    // After the window loaded: in the Cal mode its result file then holds no
    // value of an earlier run.
    harlo::Prompt::requireSeenWindow(window.windowTitle());
    window.show();
    // By Qt's default the loop ends once the last window is closed, so closeEvent has unloaded the
    // tuning object by the time exec() returns.
    return start.application->exec();
}
