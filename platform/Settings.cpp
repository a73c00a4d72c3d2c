/*
 * Reads, writes and removes single values in INI files through QSettings. Each access works out
 * the path afresh, checks what stands at that name, and only then opens a QSettings that lives for
 * the one call. Nothing is kept in memory between calls, so the file is the only shared state.
 */
#include "Settings.h"

#include "InputFile.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace harlo {
namespace {

QString configFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable and an empty one both read as an empty string, and both fall back to the
    // home folder.
    return xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg;
}

// QSettings takes the slash as its group separator, so the section becomes an INI group and the
// key an entry in it.
QString keyPath(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

// QSettings opens its file by name and would wait on a FIFO there: only a
// regular file, or none yet, is handed to it. Anything else reads as no
// settings and takes no value.
bool storeUsable(const QString& file)
{
    const InputFile input(QFile::encodeName(file).toStdString());
    // A missing file has to pass, or the first save could never create it.
    return input.isOpen() || input.refusal() == InputFile::Refusal::Missing;
}

} // namespace

QString Settings::filePath(const QString& application)
{
    return configFolder() + QStringLiteral("/Norvale/") + application + QStringLiteral(".ini");
}

QString Settings::get(const QString& application, const QString& section, const QString& key,
                      const QString& defaultValue)
{
    if (!storeUsable(filePath(application)))
        return defaultValue;
    QSettings store(filePath(application), QSettings::IniFormat);
    return store.value(keyPath(section, key), defaultValue).toString();
}

bool Settings::save(const QString& application, const QString& section, const QString& key,
                    const QString& value)
{
    if (!storeUsable(filePath(application)))
        return false;
    QSettings store(filePath(application), QSettings::IniFormat);
    store.setValue(keyPath(section, key), value);
    // setValue() changes only the copy in memory. Without sync() the write would wait for the
    // destructor, after status() had been read.
    store.sync();
    return store.status() == QSettings::NoError;
}

bool Settings::resetReportStatus()
{
    return save(QStringLiteral("Norvale"), QStringLiteral("HARLOZARNL Settings"), QStringLiteral("Report Status"),
         QStringLiteral("0"));
}

void Settings::remove(const QString& application, const QString& section, const QString& key)
{
    if (!storeUsable(filePath(application)))
        return;
    QSettings store(filePath(application), QSettings::IniFormat);
    // The change is written when `store` is destroyed at the end of the call.
    store.remove(keyPath(section, key));
}

} // namespace harlo
