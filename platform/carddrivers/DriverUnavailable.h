#pragma once

#include <stdexcept>
#include <string>

namespace harlo {

// Thrown by every call of a card driver that is not installed: the old
// program met a driver library that could not be loaded as a failing call,
// and callers that go on past a failing step catch this.
class DriverUnavailable : public std::runtime_error {
public:
    explicit DriverUnavailable(const std::string& family)
        : std::runtime_error("the " + family + " card driver is not installed")
    {
    }
};

} // namespace harlo
