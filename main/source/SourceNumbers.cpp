/*
 * Formats numbers as command text and reads them back out of replies. Both writers narrow the
 * value to float first, and both readers share one pattern, so the reader that falls back to 0
 * accepts the same replies as the one that reports nothing.
 */
#include "SourceNumbers.h"

#include "NumberText.h"

#include <QRegularExpression>

namespace harlo::SourceNumbers {

QString forCommand(double value)
{
    QString text = QString::fromStdString(formatGeneral(float(value)));
    // -0.4 loses the zero at index 1 and becomes "-.4", without a leading blank.
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char(' ') + text;
}

QString shortest(double value) { return QString::fromStdString(formatGeneral(float(value))); }

std::optional<double> leadingIfAny(const QString& reply)
{
    // Only blanks may come before the number: "1.5E+2V" gives 150, "V230" gives nothing.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(reply);
    if (!match.hasMatch())
        return std::nullopt;
    return parseNumber(match.captured(1).toStdString());
}

double leading(const QString& reply) { return leadingIfAny(reply).value_or(0.0); }

QString word(const QString& reply) { return reply.trimmed(); }

} // namespace harlo::SourceNumbers
