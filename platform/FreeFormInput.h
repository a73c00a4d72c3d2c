#pragma once

#include <string>
#include <string_view>

namespace harlo {

// The first item of a line of a free-format text file, as the old programs
// read it: blanks before and after it skipped, ended by a comma or the end of
// the line, and a quoted item taken without its quotes (commas inside kept).
std::string firstFreeFormItem(std::string_view line);

} // namespace harlo
