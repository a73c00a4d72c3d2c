#pragma once

#include <QString>

namespace harlo {

// The per-user settings store: one INI file per application name, kept under
// <config>/Norvale/ where <config> is XDG_CONFIG_HOME or ~/.config. The path
// is worked out at every call, so a test may point XDG_CONFIG_HOME at a
// temporary folder at any time.
class Settings {
public:
    // The default when the key is not set, or when the store is no regular
    // file (a folder or FIFO at its name, which is never waited on).
    static QString get(const QString& application, const QString& section, const QString& key,
                       const QString& defaultValue = QString());
    // False when the value did not reach the file (a folder or file in the
    // way, no room, no right to write).
    static bool save(const QString& application, const QString& section, const QString& key,
                     const QString& value);
    static void remove(const QString& application, const QString& section, const QString& key);
    static QString filePath(const QString& application);

    // "Report Status" back to "0": a set-up settled, or a report written.
    // The main program and the report program share the flag. False when it
    // could not be written.
    static bool resetReportStatus();
};

} // namespace harlo
