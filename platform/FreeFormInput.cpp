/*
 * Cuts the first item out of a line by narrowing a view, copying only the result.
 */
#include "FreeFormInput.h"

namespace harlo {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

std::string firstFreeFormItem(std::string_view line)
{
    const std::size_t end = line.find_first_of("\r\n");
    if (end != std::string_view::npos)
        line = line.substr(0, end);
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    if (!line.empty() && line.front() == '"') {
        line.remove_prefix(1);
        // Without a closing quote find gives npos, so the rest of the line is taken; blanks inside
        // quotes stay.
        return std::string(line.substr(0, line.find('"')));
    }
    line = line.substr(0, line.find(','));
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    return std::string(line);
}

} // namespace harlo
