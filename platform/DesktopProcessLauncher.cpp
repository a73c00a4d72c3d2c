/*
 * Finds and starts programs and opens documents through Qt. startDetached() does not wait for the
 * program's end, while run() waits up to a limit and reports success.
 */
#include "DesktopProcessLauncher.h"

#include "DetachedProgram.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace harlo {
namespace {

QString text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

QStringList argumentList(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    return list;
}

} // namespace

std::filesystem::path DesktopProcessLauncher::find(std::string_view name)
{
    // The size is passed along because a string_view need not end in a null character. A name that
    // is not found gives an empty path.
    return QStandardPaths::findExecutable(QString::fromUtf8(name.data(), qsizetype(name.size()))).toStdString();
}

bool DesktopProcessLauncher::startDetached(const std::filesystem::path& program,
                                           const std::vector<std::string>& arguments)
{
    return startDetachedProgram(program, arguments);
}

bool DesktopProcessLauncher::run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                 std::chrono::seconds limit)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(text(program), argumentList(arguments));
    // The limit is turned into milliseconds, 30 s into 30000. A program that could not start also
    // ends up here; one still running is killed and waited for, so that the QProcess is not
    // destroyed over a live child.
    if (!process.waitForFinished(int(std::chrono::milliseconds(limit).count()))) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    // The exit code has a meaning only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool DesktopProcessLauncher::openDocument(const std::filesystem::path& file)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(text(file)));
}

} // namespace harlo
