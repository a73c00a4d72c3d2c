/*
 * Keeps stored properties in the order they were added and finds their texts by name.
 */
#include "ReadoutPropertyBag.h"

#include "ReadoutProperty.h"

namespace harlo {

void ReadoutPropertyBag::add(std::string name, std::string text)
{
    entries_.push_back(Entry{std::move(name), std::move(text)});
}

void ReadoutPropertyBag::add(const ReadoutPropertyBag& more)
{
    entries_.insert(entries_.end(), more.entries_.begin(), more.entries_.end());
}

std::optional<std::string_view> ReadoutPropertyBag::find(std::string_view name) const
{
    // The first match wins when a name was added twice. The returned view points into the entry,
    // so it must not be kept across a later add.
    for (const Entry& entry : entries_)
        if (sameReadoutName(entry.name, name))
            return std::string_view(entry.text);
    return std::nullopt;
}

} // namespace harlo
