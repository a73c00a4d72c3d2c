/*
 * Translates between readout properties and their names through one table that is read in both
 * directions. The property bag looks its entries up with the same case-blind comparison, so both
 * accept the same spellings.
 */
#include "ReadoutProperty.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace harlo {
namespace {

// An enumerator without a row here would get an empty name and could not be found by name.
constexpr std::array<std::pair<ReadoutProperty, std::string_view>, 12> Names = {{
    {ReadoutProperty::Caption1, "Caption1"},
    {ReadoutProperty::Caption2, "Caption2"},
    {ReadoutProperty::Caption3, "Caption3"},
    {ReadoutProperty::Caption4, "Caption4"},
    {ReadoutProperty::Label2WH, "label2_WH"},
    {ReadoutProperty::Orientation, "orientation"},
    {ReadoutProperty::Label234Gap, "label234_gap"},
    {ReadoutProperty::Label1Size, "label1_size"},
    {ReadoutProperty::Label2Size, "label2_size"},
    {ReadoutProperty::Label2Color, "label2_color"},
    {ReadoutProperty::Label3Color, "label3_color"},
    {ReadoutProperty::Label4Color, "label4_color"},
}};

} // namespace

std::string_view readoutPropertyName(ReadoutProperty property)
{
    for (const auto& [known, name] : Names)
        if (known == property)
            return name;
    return {};
}

std::optional<ReadoutProperty> findReadoutProperty(std::string_view name)
{
    for (const auto& [property, known] : Names)
        if (sameReadoutName(known, name))
            return property;
    return std::nullopt;
}

bool sameReadoutName(std::string_view a, std::string_view b)
{
    // The casts are needed because std::tolower is undefined for negative values other than EOF.
    // Texts of different length are unequal, so "Caption" does not match "Caption1".
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace harlo
