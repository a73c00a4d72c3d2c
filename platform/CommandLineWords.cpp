#include "CommandLineWords.h"

namespace harlo {

CommandLineWords CommandLineWords::parse(const QStringList& arguments)
{
    CommandLineWords result;
    qsizetype first = 0;
    for (; first < arguments.size() && arguments[first].startsWith(QLatin1Char('-')); ++first) {
        const QString& word = arguments[first];
        if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            result.action = Action::Help;
            return result;
        }
        if (word == QLatin1String("--version")) {
            result.action = Action::Version;
            return result;
        }
        if (word == QLatin1String("--")) {
            ++first;
            break;
        }
        result.action = Action::Refuse;
        result.problem = QStringLiteral("unknown option \"%1\"").arg(word);
        return result;
    }
    result.path = arguments.mid(first).join(QLatin1Char(' '));
    return result;
}

} // namespace harlo
