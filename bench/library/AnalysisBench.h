#pragma once

// The analysis library's benchmark program: its parts register their
// benchmarks from its main.

#include <cstdint>
#include <filesystem>
#include <string>

namespace harlo::bench {

// Per call: harlo_harm0 and harlo_flicker.
void registerBlockCalls();
// Whole live tests in virtual time, run twice to compare their data files.
void registerWholeTests();
// Replays of the whole tests' data files.
void registerReplays();

enum class SoakTest { Harmonics30Minutes, Flicker2Hours };

// The data file of a whole test run earlier in this program, or of one run
// now when there was none; empty when the test could not run.
std::filesystem::path soakFile(SoakTest test);
void keepSoakFile(SoakTest test, const std::filesystem::path& file);

// A result code of the library as text, for a benchmark's error.
std::string resultText(int32_t result);

} // namespace harlo::bench
