#include "Program.h"

#include "AppState.h"
#include "ExitCodes.h"
#include "FrameServices.h"
#include "ModMain.h"
#include "Paths.h"
#include "ProgramInfo.h"
#include "Prompt.h"
#include "QtEventPump.h"
#include "ScreenInfo.h"
#include "frmHARLOMain.h"

#include <QApplication>
#include <QStringList>
#include <filesystem>

namespace harlo {
namespace {

// The command line is the path of a setup file, taken as it was given.
QString commandLine(const QApplication& application)
{
    return application.arguments().mid(1).join(QLatin1Char(' '));
}

} // namespace

int runProgram(QApplication& application, AppState& state, FrameServices& services)
{
    QApplication::setApplicationName(QString::fromLatin1(ProgramInfo::Title));
    QApplication::setQuitOnLastWindowClosed(false); // the main window's unload ends the program
    QtEventPump pump;
    EventPump::install(&pump);

    try {
        Paths::prepareProgramFolder();
    } catch (const std::filesystem::filesystem_error& error) {
        Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title),
                                   QStringLiteral("The program folder cannot be prepared: %1")
                                       .arg(QString::fromLocal8Bit(error.what())),
                                   PromptButtons::Ok, PromptIcon::Critical);
        EventPump::install(nullptr);
        return ExitStartUpStopped;
    }

    PrimaryScreen screen;
    const QString arguments = commandLine(application);
    ModMain start(state, services, [&] {
        return std::make_unique<frmHARLOMain>(state, services, screen, arguments);
    });
    start.Main();
    const int exitCode = application.exec();
    EventPump::install(nullptr);
    return exitCode;
}

} // namespace harlo
