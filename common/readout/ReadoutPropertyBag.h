#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harlo {

// The stored properties of one readout in a window definition: names and
// their texts, as the property reader finds them. Names match without
// regard to letter case; a name that is missing reads as its default.
class ReadoutPropertyBag {
public:
    struct Entry {
        std::string name;
        std::string text;
    };

    ReadoutPropertyBag() = default;
    ReadoutPropertyBag(std::initializer_list<Entry> entries) : entries_(entries) {}

    void add(std::string name, std::string text);
    void add(const ReadoutPropertyBag& more);

    std::optional<std::string_view> find(std::string_view name) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

} // namespace harlo
