/*
 * Collects the text of one phase block by appending finished lines to a single string. write()
 * walks a layout and calls key() or row() for each entry, so the layout alone decides the order.
 */
#include "PhaseBlock.h"

#include "ReportLayout.h"
#include "ReportText.h"

#include <stdexcept>

namespace harlo {

using report::ReportLayout;

void PhaseBlock::key(int bookmark, const std::string& value)
{
    text_ += ReportLayout::key(letter_, bookmark);
    text_ += ReportLayout::KeySeparator;
    text_ += report_text::oneLine(value);
    text_ += ReportLayout::LineEnd;
}

void PhaseBlock::row(const std::string& line)
{
    text_ += line;
    text_ += ReportLayout::LineEnd;
}

void PhaseBlock::write(const std::vector<report::LineForm>& shape, const std::map<int, std::string>& values,
                       const std::vector<std::string>& rows)
{
    // A shape of key, row, row needs exactly two rows. With one, the second table line throws
    // after two lines were already appended; with three, the check after the loop throws.
    auto nextRow = rows.begin();
    for (const report::LineForm& form : shape) {
        if (form.kind == report::LineForm::Kind::TableRow) {
            if (nextRow == rows.end())
                throw std::logic_error("a phase block has fewer table lines than its layout");
            row(*nextRow++);
            continue;
        }
        const auto value = values.find(form.bookmark);
        key(form.bookmark, value == values.end() ? std::string() : value->second);
    }
    if (nextRow != rows.end())
        throw std::logic_error("a phase block has more table lines than its layout");
}

} // namespace harlo
