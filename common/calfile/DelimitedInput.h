#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace harlo {

// Reads items one after the other the way the lab's text files have always
// been read: an item ends at a comma or at the end of a line; a quoted item
// may hold commas and loses its quotes; blanks around an unquoted item are
// not part of it.
class DelimitedInput {
public:
    struct Item {
        std::string text;
        bool quoted = false;
        int line = 0; // where the item begins, from 1
    };

    explicit DelimitedInput(std::string_view content) : content_(content) {}

    // Nothing at the end of the content.
    std::optional<Item> next();
    bool atEnd() const { return pos_ >= content_.size(); }

private:
    void skipBlanks();
    void skipDelimiter();
    bool atLineEnd() const;
    int lineAt(std::size_t pos);

    std::string_view content_;
    std::size_t pos_ = 0;
    // Lines are counted once, up to where the last item began.
    std::size_t counted_ = 0;
    int line_ = 1;
};

} // namespace harlo
