/*
 * Splits a command line into leading options and one path. Both parse() forms let options() read
 * the front words and find where the path starts, and fill in the path only when the action is
 * still Run.
 */
#include "CommandLineWords.h"

namespace harlo {
namespace {

// The options in front, and from which word on the path stands.
CommandLineWords options(const QStringList& arguments, qsizetype& first)
{
    CommandLineWords result;
    // Stops at the first word without a leading "-", so later words such as "-x" belong to the
    // path. A lone "-" in front is refused as an unknown option.
    for (first = 0; first < arguments.size() && arguments[first].startsWith(QLatin1Char('-')); ++first) {
        const QString& word = arguments[first];
        if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            result.action = CommandLineWords::Action::Help;
            return result;
        }
        if (word == QLatin1String("--version")) {
            result.action = CommandLineWords::Action::Version;
            return result;
        }
        if (word == QLatin1String("--")) {
            // The break skips the loop's own increment, so "--" is stepped over here: for "--",
            // "-a", "b" first becomes 1 and the path is "-a b".
            ++first;
            break;
        }
        result.action = CommandLineWords::Action::Refuse;
        result.problem = QStringLiteral("unknown option \"%1\"").arg(word);
        return result;
    }
    return result;
}

} // namespace

CommandLineWords CommandLineWords::parse(const QStringList& arguments)
{
    qsizetype first = 0;
    CommandLineWords result = options(arguments, first);
    if (result.action == Action::Run) {
        result.path = arguments.mid(first).join(QLatin1Char(' '));
        result.file = result.path.toStdString();
    }
    return result;
}

CommandLineWords CommandLineWords::parse(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    qsizetype first = 0;
    CommandLineWords result = options(arguments, first);
    if (result.action != Action::Run)
        return result;
    result.path = arguments.mid(first).join(QLatin1Char(' '));
    for (qsizetype word = first; word < arguments.size(); ++word) {
        if (word > first)
            result.file += ' ';
        // The list leaves out the program's name, so its word 0 is argv[1].
        result.file += argv[word + 1];
    }
    return result;
}

} // namespace harlo
