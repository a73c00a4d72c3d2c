#pragma once

#include <stdexcept>

namespace harlo {

// A test that cannot be prepared or started as set up. The text is for the
// operator: it says what is wrong in the setup, the tables or the files, so
// that the caller can show it and leave the test unstarted.
class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace harlo
