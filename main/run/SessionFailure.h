#pragma once

#include "TestFileNames.h"

#include <cstdint>
#include <string>

namespace harlo {

struct AppState;
struct RunState;

// What the analysis library's code means, in words, with the file it could
// not make or write and, where the system shows it, why ("the file ...
// could not be written: No space left on device."): the data file, or the
// raw sample file for save code 4.
std::string sessionProblemText(int32_t code, int16_t saveCode, const TestFileNames& names);

// What the operator is told when the analysis library could not open a
// test's session.
std::string sessionFailureText(int32_t code, int16_t saveCode, const TestFileNames& names);

// What the operator and the test's record are told when the analysis
// library failed during the test or at its end: the test is stopped, and
// its data is not all kept.
std::string testStoppedText(int32_t code, int16_t saveCode, const TestFileNames& names);

// Notes in run.DataNotKept why the live test's data was not all kept: the
// library's code for the test's files. The first failure of a test is the
// one noted.
void noteDataNotKept(int32_t code, const AppState& app, RunState& run);

} // namespace harlo
