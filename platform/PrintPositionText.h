#pragma once

#include <string>
#include <string_view>

namespace harlo {

// Text laid out by print positions, as a line printer lays out a report:
// column n (counted from 1) is reached by blanks, and a line already past
// column n goes on at column n of the next line. Lines end in CR LF. Columns
// count bytes, so the text is given in the file's one-byte encoding.
class PrintPositionText {
public:
    PrintPositionText& atColumn(int column);
    PrintPositionText& print(std::string_view text);
    PrintPositionText& endLine();

    const std::string& text() const { return text_; }

private:
    // The column the next character is printed at.
    std::size_t nextColumn() const { return text_.size() - lineStart_ + 1; }

    std::string text_;
    std::size_t lineStart_ = 0;
};

} // namespace harlo
