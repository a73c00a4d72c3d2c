/*
 * Splits at the first "=": "A=b=c" gives "A=" and "b=c", views into the caller's text.
 */
#include "KeyValueLine.h"

namespace harlo {

std::optional<KeyValueLine> splitKeyValueLine(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return KeyValueLine{line.substr(0, equals + 1), line.substr(equals + 1)};
}

} // namespace harlo
