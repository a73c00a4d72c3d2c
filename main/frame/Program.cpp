/*
 * Answers a command line that needs no window, or runs the program from folder preparation to the
 * end of the event loop. answerCommandLine() gives an exit code when the answer is complete and
 * nothing when runProgram() should follow. Start-up runs before the event loop and can end the
 * process itself, in which case runProgram() does not return.
 */
#include "Program.h"

#include "AppState.h"
#include "ExitCodes.h"
#include "FrameServices.h"
#include "ModMain.h"
#include "ProgramArguments.h"
#include "ProgramEventPump.h"
#include "ProgramInfo.h"
#include "ProgramStart.h"
#include "ScreenInfo.h"
#include "TerminationSignals.h"
#include "frmHARLOMain.h"

#include <QApplication>
#include <cstdio>

namespace harlo {

std::optional<int> answerCommandLine(const ProgramArguments& arguments)
{
    switch (arguments.action()) {
    case ProgramArguments::Action::Run:
        return std::nullopt;
    case ProgramArguments::Action::Help:
        printText(stdout, ProgramArguments::help());
        return ExitNormal;
    case ProgramArguments::Action::Version:
        printText(stdout, ProgramArguments::version());
        return ExitNormal;
    case ProgramArguments::Action::Refuse:
        break;
    }
    printText(stderr, QStringLiteral("%1: %2\n%3Try \"%1 --help\".\n")
                          .arg(QLatin1String(ProgramInfo::Title), arguments.problem(), ProgramArguments::usage()));
    return ExitBadCommandLine;
}

int runProgram(QApplication& application, AppState& state, FrameServices& services, const std::string& setupFile)
{
    QApplication::setApplicationName(QString::fromLatin1(ProgramInfo::Title));
    QApplication::setQuitOnLastWindowClosed(false); // the main window's unload ends the program
    const ProgramEventPump pump;
    // SIGTERM (run.sh's time limit, a shutdown), SIGHUP and SIGINT end the
    // program once a running test is recorded as aborted.
    std::string whyNot;
    // A failure is only reported, and the program runs on without the handlers.
    if (!TerminationSignals::install(TerminationSignals::endProgram, whyNot))
        printText(stderr, QStringLiteral("%1: a signal would end the program without recording a running test: %2\n")
                              .arg(QLatin1String(ProgramInfo::Title), QString::fromStdString(whyNot)));
    // Must come before Main(), which reads its files from this folder.
    if (!prepareFolderAtStart())
        return ExitFailed;

    // Declared before start, so it is destroyed after it: the main window that start owns is given
    // a reference to this object.
    PrimaryScreen screen;
    ModMain start(state, services, [&] {
        return std::make_unique<frmHARLOMain>(state, services, screen, setupFile);
    });
    start.Main();
    return application.exec();
}

} // namespace harlo
