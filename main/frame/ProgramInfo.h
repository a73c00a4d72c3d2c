/*
 * Gathers the program's names and version as compile-time constants, so that code showing them,
 * such as the About box, takes them from one place.
 */
#pragma once

#include "harlo_records_session.h"

#include <cstdint>

namespace harlo {

// The main program's own version information.
struct ProgramInfo {
    static constexpr const char* Title = "HARLOL";
    static constexpr const char* ProductName = "HARLOL";
    static constexpr const char* CompanyName = "Norvale";
    static constexpr int16_t Major = HARLO_PROGRAM_MAJOR;
    static constexpr int16_t Minor = HARLO_PROGRAM_MINOR;
    static constexpr int16_t Revision = HARLO_PROGRAM_REVISION;
};

} // namespace harlo
