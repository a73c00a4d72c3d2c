#include "Program.h"

#include "AppState.h"
#include "ExitCodes.h"
#include "FrameServices.h"
#include "ModMain.h"
#include "Paths.h"
#include "ProgramArguments.h"
#include "ProgramInfo.h"
#include "Prompt.h"
#include "QtEventPump.h"
#include "ScreenInfo.h"
#include "frmHARLOMain.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace harlo {
namespace {

QtMessageHandler qtMessageHandler = nullptr;

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QString environmentValue(const char* name)
{
    return qEnvironmentVariableIsSet(name) ? QLatin1Char('"') + qEnvironmentVariable(name) + QLatin1Char('"')
                                           : QStringLiteral("not set");
}

// While the application object is made, Qt's one fatal error is a platform
// that cannot start: on a desktop platform, no display to open.
void stopWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        qtMessageHandler(type, context, message);
        return;
    }
    print(stderr, QStringLiteral("%1: no display can be opened (DISPLAY %2, WAYLAND_DISPLAY %3, QT_QPA_PLATFORM %4).\n"
                                 "Start it on a desktop, or without one with QT_QPA_PLATFORM=offscreen "
                                 "(see %1 --help).\n")
                      .arg(QLatin1String(ProgramInfo::Title), environmentValue("DISPLAY"),
                           environmentValue("WAYLAND_DISPLAY"), environmentValue("QT_QPA_PLATFORM")));
    std::_Exit(ExitStartUpStopped);
}

} // namespace

std::optional<int> answerCommandLine(const ProgramArguments& arguments)
{
    switch (arguments.action()) {
    case ProgramArguments::Action::Run:
        return std::nullopt;
    case ProgramArguments::Action::Help:
        print(stdout, ProgramArguments::help());
        return ExitNormal;
    case ProgramArguments::Action::Version:
        print(stdout, ProgramArguments::version());
        return ExitNormal;
    case ProgramArguments::Action::Refuse:
        break;
    }
    print(stderr, QStringLiteral("%1: %2\n%3Try \"%1 --help\".\n")
                      .arg(QLatin1String(ProgramInfo::Title), arguments.problem(), ProgramArguments::usage()));
    return ExitBadCommandLine;
}

std::unique_ptr<QApplication> openApplication(int& argc, char** argv)
{
    qtMessageHandler = qInstallMessageHandler(stopWithoutDisplay);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(qtMessageHandler);
    return application;
}

int runProgram(QApplication& application, AppState& state, FrameServices& services, const QString& setupFile)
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
    ModMain start(state, services, [&] {
        return std::make_unique<frmHARLOMain>(state, services, screen, setupFile);
    });
    start.Main();
    const int exitCode = application.exec();
    EventPump::install(nullptr);
    return exitCode;
}

} // namespace harlo
