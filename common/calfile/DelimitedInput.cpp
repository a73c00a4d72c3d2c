/*
 * Splits a text into items, one per call of next, which skips blanks, takes a quoted or plain item
 * and then steps over one delimiter. pos_ moves forward through the text, and lineAt follows
 * behind it to count lines. The content is a view, so the caller's text must outlive the reader.
 */
#include "DelimitedInput.h"

namespace harlo {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<DelimitedInput::Item> DelimitedInput::next()
{
    skipBlanks();
    if (atEnd())
        return std::nullopt;
    Item item;
    item.line = lineAt(pos_);
    if (content_[pos_] == '"') {
        const std::size_t close = content_.find('"', pos_ + 1);
        // Without a closing quote the item runs to the end of the content, line breaks included.
        const std::size_t end = close == std::string_view::npos ? content_.size() : close;
        item.text = std::string(content_.substr(pos_ + 1, end - pos_ - 1));
        item.quoted = true;
        pos_ = close == std::string_view::npos ? content_.size() : close + 1;
        // Anything between the closing quote and the delimiter is dropped.
        while (!atEnd() && content_[pos_] != ',' && !atLineEnd())
            ++pos_;
    } else {
        const std::size_t start = pos_;
        while (!atEnd() && content_[pos_] != ',' && !atLineEnd())
            ++pos_;
        item.text = std::string(trimBlanks(content_.substr(start, pos_ - start)));
    }
    skipDelimiter();
    return item;
}

// Resumes where the last count stopped, so positions must not go backwards between calls.
int DelimitedInput::lineAt(std::size_t pos)
{
    // A line ends at LF, CR LF or a lone CR, as items do.
    for (; counted_ < pos; ++counted_) {
        const char c = content_[counted_];
        const bool crLf = c == '\r' && counted_ + 1 < content_.size() && content_[counted_ + 1] == '\n';
        if (c == '\n' || (c == '\r' && !crLf))
            ++line_;
    }
    return line_;
}

void DelimitedInput::skipBlanks()
{
    while (!atEnd() && isBlank(content_[pos_]))
        ++pos_;
}

// Reads the current character without a check; callers test atEnd first.
bool DelimitedInput::atLineEnd() const { return content_[pos_] == '\r' || content_[pos_] == '\n'; }

// Takes a single delimiter, with CR LF as one. Thus "a,,b" has an empty item in the middle, and an
// empty line gives an empty item too.
void DelimitedInput::skipDelimiter()
{
    if (atEnd())
        return;
    if (content_[pos_] == ',') {
        ++pos_;
        return;
    }
    if (content_[pos_] == '\r')
        ++pos_;
    if (!atEnd() && content_[pos_] == '\n')
        ++pos_;
}

} // namespace harlo
