#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace harlo {

// The rules of the command trace, apart from its window: which lines a save
// keeps, how the trace file looks, how a chosen file name is completed and
// what a copy puts on the clipboard.
namespace CommandTrace {

// A reply line starts with this marker ("->" alone for an empty reply).
inline const QString ReplyMarker = QStringLiteral("->");

enum class SaveMode : int { All = 0, Responses = 1, Commands = 2 };

// The file dialog's filter.
QString fileFilter();
// ".txt" added when the file's name has no dot.
QString withTextExtension(const QString& path);
// The lines of the file: a version line, a line with the date, time and the
// title of the mode, then the trace lines that the mode keeps.
QStringList fileLines(const QStringList& trace, SaveMode mode, const QDateTime& when);
// Writes the file (lines ended by CR LF, one byte a character); the reason
// when it could not be written, the old file then left as it was.
std::optional<QString> save(const QString& path, const QStringList& trace, SaveMode mode, const QDateTime& when);
// The selected lines from top to bottom, each followed by LF.
QString copyText(const QStringList& selected);

} // namespace CommandTrace
} // namespace harlo
