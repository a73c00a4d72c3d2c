// harlol_config: the configuration editor. The OEM edition starts it as
// kalto_config.
#include "BackupRedirect.h"
#include "CalibrationEditor.h"
#include "ConfigMain.h"
#include "Database.h"
#include "Destination.h"
#include "Form2.h"
#include "LimitEditor.h"
#include "PasswordCommand.h"
#include "Paths.h"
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
    const harlo::EditSession& session = *login.session();
    if (login.choice() == harlo::Form2::Choice::Limits) {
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

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--set-password") == 0)
        return harlo::PasswordCommand::run();
    // The name it was started under, which also stamps a converted calibration.
    const QString name = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    const harlo::ToolCommandLine commandLine{
        name,
        QStringLiteral("Edits the current calibration of the test database and the limit sets, after a\n"
                       "login whose edit-lock password grants editing; without it, shows them. When the\n"
                       "database holds no calibration it first imports the calibration text file, or\n"
                       "converts the old system's cal3c.dat.\n"
                       "\n"
                       "  --set-password  asks twice for a new edit-lock password (from standard\n"
                       "                  input when it is not a terminal) and stores its hash\n"),
        QString()};
    const harlo::ToolStartup start = harlo::startToolInFolder(commandLine, argc, argv);
    if (start.exitCode)
        return *start.exitCode;

    const harlo::Destination destination = harlo::checkDestination();
    const std::filesystem::path file =
        harlo::ConfigMain::databaseFile(harlo::readBackupDir(harlo::Paths::ToolsBackupRedirect));
    const std::unique_ptr<harlo::db::Database> database = harlo::ConfigMain::openDatabase(file);
    if (!database)
        return harlo::ExitFailed;
    const std::optional<int> viewCal = harlo::ConfigMain::firstCalibration(*database, name);
    if (!viewCal)
        return harlo::ExitNormal;
    harlo::Form2 login(*viewCal);
    if (login.exec() != QDialog::Accepted)
        return harlo::ExitNormal;
    return runWindow(*start.application, *database, login, destination.oem);
}
