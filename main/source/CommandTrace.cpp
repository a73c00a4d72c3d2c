/*
 * Turns the lines of a command trace into a text file or clipboard text. save() has fileLines()
 * build the two heading lines and filter the trace by mode, then encodes the result and writes it
 * in one go. The functions share no state, so each can be called alone.
 */
#include "CommandTrace.h"

#include "Text.h"

#include <QFileInfo>
#include <QSaveFile>

namespace harlo::CommandTrace {
namespace {

constexpr int PrintZone = 14;

// Pads but never cuts: a ten-character date gets four blanks, and a text longer than 14 stays
// whole.
QString zone(const QString& text) { return text.leftJustified(PrintZone, QLatin1Char(' ')); }

QString title(SaveMode mode)
{
    switch (mode) {
    case SaveMode::Responses: return QStringLiteral("Command Trace - response data only");
    case SaveMode::Commands: return QStringLiteral("Command Trace - command output only");
    case SaveMode::All: break;
    }
    return QStringLiteral("Command Trace");
}

bool keeps(SaveMode mode, const QString& line)
{
    // The marker counts anywhere in the line. For "->1.0" reply is true, so Responses keeps the
    // line and Commands drops it.
    const bool reply = line.contains(ReplyMarker);
    return mode == SaveMode::All || (mode == SaveMode::Responses) == reply;
}

} // namespace

QString fileFilter() { return QStringLiteral("Bus Trace (*.txt);;All Files (*)"); }

QString withTextExtension(const QString& path)
{
    // Only the file's own name counts: a dot in a folder name ("~/.local")
    // must not stop the extension.
    return QFileInfo(path).fileName().contains(QLatin1Char('.')) ? path : path + QStringLiteral(".txt");
}

QStringList fileLines(const QStringList& trace, SaveMode mode, const QDateTime& when)
{
    QStringList lines;
    lines << zone(QString()) + QStringLiteral("0.00 - June 9, 1999");
    lines << zone(when.toString(QStringLiteral("MM-dd-yyyy"))) + zone(when.toString(QStringLiteral("HH:mm:ss")))
            + title(mode);
    for (const QString& line : trace)
        if (keeps(mode, line))
            lines << line;
    return lines;
}

std::optional<QString> save(const QString& path, const QStringList& trace, SaveMode mode, const QDateTime& when)
{
    QByteArray bytes;
    for (const QString& line : fileLines(trace, mode, when))
        bytes += QByteArray::fromStdString(utf8ToCp1252(line.toStdString())) + "\r\n";
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // open or a short write leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

QString copyText(const QStringList& selected)
{
    QString text;
    for (const QString& line : selected)
        text += line + QLatin1Char('\n');
    return text;
}

} // namespace harlo::CommandTrace
