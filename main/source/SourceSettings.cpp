/*
 * Reads and writes the source's link settings under one fixed application and section, splits
 * addresses for display and checks the port override.
 */
#include "SourceSettings.h"

#include "LanTransport.h"
#include "Settings.h"

namespace harlo::SourceSettings {

QString get(const QString& key, const QString& defaultValue)
{
    return Settings::get(Application, Section, key, defaultValue);
}

void save(const QString& key, const QString& value) { Settings::save(Application, Section, key, value); }

QStringList splitIpAddress(const QString& address)
{
    QStringList boxes;
    QString rest = address;
    for (int box = 0; box < 3; ++box) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0) {
            // A missing dot leaves this box empty and keeps the rest for the fourth: "10.5" gives
            // "10", "", "" and "5".
            boxes << QString();
            continue;
        }
        boxes << rest.left(dot);
        rest = rest.mid(dot + 1);
    }
    boxes << rest;
    return boxes;
}

quint16 lanPort()
{
    bool ok = false;
    const uint port = get(LanPortOverride).toUInt(&ok);
    // An empty, negative or non-numeric setting fails the conversion, and 0 or 70000 fails the
    // range test; each gives the default port.
    return ok && port > 0 && port <= 65535 ? quint16(port) : LanTransport::ScpiPort;
}

} // namespace harlo::SourceSettings
