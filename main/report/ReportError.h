#pragma once

#include <stdexcept>
#include <string>

namespace harlo {

// A report that cannot be written as a whole: no file is left of it.
struct ReportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace harlo
