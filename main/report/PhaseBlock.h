#pragma once

#include "ReportLayout.h"

#include <map>
#include <string>
#include <vector>

namespace harlo {

// The lines of one phase block as a writer makes them: key lines of the
// phase's bookmarks and table lines, in the order written.
class PhaseBlock {
public:
    explicit PhaseBlock(std::string phaseLetter) : letter_(std::move(phaseLetter)) {}

    const std::string& phaseLetter() const { return letter_; }
    // "bk" + letter + bookmark + " = " + the value on one line.
    void key(int bookmark, const std::string& value);
    // A table line: its text, which starts with a tab.
    void row(const std::string& line);
    // The lines of a block shape in its order: each key with its value
    // (empty when none is given), each table line from `rows` in turn, which
    // must hold one line for each table line of the shape.
    void write(const std::vector<report::LineForm>& shape, const std::map<int, std::string>& values,
               const std::vector<std::string>& rows);

    const std::string& text() const { return text_; }

private:
    std::string letter_;
    std::string text_;
};

} // namespace harlo
