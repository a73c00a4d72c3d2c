/*
 * Supplies label texts for the editor from a fixed table, from a captions file that is read anew
 * on each call, and from a record's time and date.
 */
#include "EditorLabels.h"

#include "KeyValueLine.h"
#include "Paths.h"
#include "Text.h"
#include "WholeFile.h"

#include <array>

namespace harlo {

QString strLabels(int index)
{
    static const std::array<const char*, 6> texts {
        "VARROW serial number:",
        "No QX power source",
        "LUMET included in the VARROW",
        "AC Source with Programmable Impedence",
        "Allow run HARLO in simulation mode",
        "Number of saves in the second/last section.  In this section, Mervik saves every n windows if there is no "
        "failure occurring",
    };
    // Indices count from 1, so 1 reads texts[0], while 0 and 7 give an empty text.
    if (index < 1 || index > int(texts.size()))
        return {};
    return QString::fromLatin1(texts[index - 1]);
}

std::map<QString, QString> destinationCaptions()
{
    std::map<QString, QString> captions;
    const std::optional<std::string> content = readWholeFile(Paths::inProgram(Paths::DestinationFile));
    if (!content)
        return captions;
    // The lines are views into content, which must stay alive and unchanged until the loop ends.
    std::string_view rest = *content;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a newline gives npos. The whole rest is then removed, as a prefix
        // longer than the view is not allowed.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A line that does not split into key and value is passed over, and the reading goes on.
        if (const std::optional<KeyValueLine> pair = splitKeyValueLine(line))
            captions[QString::fromStdString(cp1252ToUtf8(pair->key))] =
                QString::fromStdString(cp1252ToUtf8(pair->value));
    }
    return captions;
}

QString timeOnDate(const QString& time, const QString& date)
{
    if (time.isEmpty() || date.isEmpty())
        return time + date;
    return time + QStringLiteral(" on ") + date;
}

} // namespace harlo
