#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>

namespace harlo {

// The named properties of the readout controls, read and written as text.
enum class ReadoutProperty {
    Caption1,
    Caption2,
    Caption3,
    Caption4,
    Label2WH,
    Orientation,
    Label234Gap,
    Label1Size,
    Label2Size,
    Label2Color,
    Label3Color,
    Label4Color,
};

// A property set to text that is not a number of its kind, or a name the
// control does not have. The control is unchanged when it is raised.
class ReadoutPropertyError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The property's name as callers spell it ("label2_WH").
std::string_view readoutPropertyName(ReadoutProperty property);

// The property of that name, whatever its letter case.
std::optional<ReadoutProperty> findReadoutProperty(std::string_view name);

// Names are matched without regard to letter case.
bool sameReadoutName(std::string_view a, std::string_view b);

} // namespace harlo
