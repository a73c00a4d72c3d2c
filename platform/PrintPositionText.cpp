/*
 * Appends everything to one string and derives the print column from where the current line
 * starts.
 */
#include "PrintPositionText.h"

namespace harlo {

PrintPositionText& PrintPositionText::atColumn(int column)
{
    const std::size_t target = column < 1 ? 1 : static_cast<std::size_t>(column);
    // After "abc" the next column is 4: column 4 adds nothing, column 3 starts a new line with two
    // blanks.
    if (nextColumn() > target)
        endLine();
    text_.append(target - nextColumn(), ' ');
    return *this;
}

PrintPositionText& PrintPositionText::print(std::string_view text)
{
    text_ += text;
    return *this;
}

PrintPositionText& PrintPositionText::endLine()
{
    text_ += "\r\n";
    lineStart_ = text_.size();
    return *this;
}

} // namespace harlo
