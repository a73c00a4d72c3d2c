#pragma once

#include <stdexcept>

namespace harlo {

// What stops a conversion: the text names the cause for the operator.
class ConversionFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace harlo
