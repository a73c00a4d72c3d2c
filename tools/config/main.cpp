// harlol_config: the configuration editor. The OEM edition starts it as
// kalto_config.
#include "BackupRedirect.h"
#include "CalibrationEditor.h"
#include "ConfigMain.h"
#include "Database.h"
#include "DatabaseError.h"
#include "Destination.h"
#include "EditPassword.h"
#include "Form2.h"
#include "LimitEditor.h"
#include "PasswordCommand.h"
#include "Paths.h"
#include "Prompt.h"
#include "ProgramStart.h"
#include "frmLimit.h"
#include "frmMain.h"

#include <QApplication>
#include <QFileInfo>
#include <cstring>

namespace {

// Opens the window the login chose, until it closes.
int runWindow(QApplication& application, harlo::db::Database& database, const harlo::Form2& login, bool oem)
{
    // Needs a login that was accepted, since the session is used without a check. The login must
    // also stay alive until the window closes, which main() sees to by holding it.
    const harlo::EditSession& session = *login.session();
    if (login.choice() == harlo::Form2::Choice::Limits) {
        // Declared before the window, so it is destroyed after it: the window keeps a reference to
        // its editor. The same order holds for the calibration editor below.
        harlo::LimitEditor limits(database, session);
        harlo::frmLimit window(limits, oem);
        window.show();
        return application.exec();
    }
    harlo::CalibrationEditor calibration(database, session);
    harlo::frmMain window(calibration, oem);
    window.show();
    return application.exec();
}

} // namespace

// Goes through password setting, tool start, destination, database, first calibration and login in
// turn, and each step may end the program. A failed database step gives ExitFailed; a login not
// accepted gives ExitNormal.
int main(int argc, char** argv)
{
    // The name it was started under, which also stamps a converted calibration.
    const QString name = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    // The four values fill %1 to %4 in one pass, so a percent sign inside one of them is not taken
    // for another place to fill.
    const harlo::ToolCommandLine commandLine{
        name,
        QStringLiteral("Edits the current calibration of the test database and the limit sets, after a\n"
                       "login whose edit-lock password grants editing; with another password the\n"
                       "window chosen opens for viewing only, and says so. The limit sets open from the\n"
                       "button \"View/Update Limit information\", which shows after a double-click on\n"
                       "the login window outside its boxes and buttons (on a caption) once a user name\n"
                       "and the edit-lock password are typed. When the database holds no calibration\n"
                       "it first imports the calibration text file, or converts the old system's\n"
                       "cal3c.dat.\n"
                       "\n"
                       "The edit-lock password is the setting %1 of section [%2] in\n"
                       "Norvale/%3.ini of the per-user settings ($XDG_CONFIG_HOME, else\n"
                       "~/.config), kept as a salted hash; without it the delivered password\n"
                       "\"%4\" applies. Case and the blanks around it do not count.\n"
                       "\n"
                       "  --set-password  asks twice for a new edit-lock password (from standard\n"
                       "                  input when it is not a terminal) and stores its hash\n"
                       "\n"
                       "Where no window is seen (QT_QPA_PLATFORM=offscreen) the login window cannot be\n"
                       "answered: the program names it on standard error and ends with exit code 1,\n"
                       "as at a message without a HARLO_PROMPT=scripted answer.\n")
            .arg(harlo::EditPassword::Key, harlo::EditPassword::Section, harlo::EditPassword::Application,
                 harlo::EditPassword::DeliveredPassword),
        QString(), QStringLiteral("--set-password")};
    // Handled before startToolInFolder(), so a password can be set without the application object
    // or the database. It counts here only as the first word after the program name.
    if (argc >= 2 && std::strcmp(argv[1], "--set-password") == 0) {
        if (argc == 2)
            return harlo::PasswordCommand::run();
        // The further words are joined for the message: "--set-password a b" is refused with "a b"
        // quoted, and no password is set.
        QStringList extra;
        for (int i = 2; i < argc; ++i)
            extra << QString::fromLocal8Bit(argv[i]);
        return harlo::refuseToolCommandLine(
            commandLine, QStringLiteral("--set-password takes no further words: \"%1\"").arg(extra.join(' ')));
    }
    // start holds the application object that runWindow() needs, so it must live until the end of
    // main(). An exit code in it means the run is already over.
    const harlo::ToolStartup start = harlo::startToolInFolder(commandLine, argc, argv);
    if (start.exitCode)
        return *start.exitCode;

    const harlo::Destination destination = harlo::checkDestination();
    const std::filesystem::path file =
        harlo::ConfigMain::databaseFile(harlo::readBackupDir(harlo::Paths::ToolsBackupRedirect));
    // Null when the database could not be opened; nothing further is reported here.
    const std::unique_ptr<harlo::db::Database> database = harlo::ConfigMain::openDatabase(file);
    if (!database)
        return harlo::ExitFailed;
    std::optional<int> viewCal;
    try {
        // Runs before the login because Form2 is built with the calibration found. A DatabaseError
        // is told to the user and ends in failure.
        viewCal = harlo::ConfigMain::firstCalibration(*database, name);
    } catch (const harlo::db::DatabaseError& error) {
        harlo::ConfigMain::tellStopped(*database, error);
        return harlo::ExitFailed;
    }
    // No calibration and no error counts as a normal end, and the login is not shown.
    if (!viewCal)
        return harlo::ExitNormal;
    harlo::Form2 login(*viewCal);
    // Must come before exec(), which would otherwise wait for an answer to a window nobody can
    // see.
    harlo::Prompt::requireSeenWindow(login.windowTitle());
    if (login.exec() != QDialog::Accepted)
        return harlo::ExitNormal;
    return runWindow(*start.application, *database, login, destination.oem);
}
