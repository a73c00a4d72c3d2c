#include "CurrentOverRange.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace harlo::testing {
namespace {

// Windows as the analysis marks them, phase by phase: 1 over range.
struct NoteCase {
    const char* what;
    int lastPhase;
    std::vector<std::array<float, 3>> windows;
    const char* note;
};

const NoteCase NoteCases[] = {
    {"no window over range", 2, {{0, 0, 0}, {0, 0, 0}}, ""},
    {"one phase", 0, {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}},
     "Current over range in 2 of 3 windows of phase A: the results rest on clipped samples."},
    {"one phase, whatever the other phases' records hold", 0, {{0, 1, 1}, {0, 1, 1}}, ""},
    {"phases A and C", 2, {{1, 0, 0}, {1, 0, 1}, {0, 0, 0}, {1, 0, 0}},
     "Current over range in 3 of 4 windows of phase A, 1 of phase C: the results rest on clipped samples."},
    {"phase B alone", 2, {{0, 1, 0}, {0, 0, 0}},
     "Current over range in 1 of 2 windows of phase B: the results rest on clipped samples."},
};

TEST(CurrentOverRange, TheNoteCountsEachPhasesWindowsOverRange)
{
    for (const NoteCase& c : NoteCases) {
        CurrentOverRange overRange;
        auto output = std::make_unique<harlo_output>();
        for (const auto& window : c.windows) {
            for (int p = 0; p < 3; ++p)
                output->phase_values[p].current_over_range = window[p];
            overRange.count(*output, c.lastPhase);
        }
        EXPECT_EQ(overRange.note(), c.note) << c.what;
        EXPECT_EQ(overRange.any(), *c.note != '\0') << c.what;
        EXPECT_EQ(overRange.runningText().empty(), *c.note == '\0') << c.what;
        overRange.reset();
        EXPECT_EQ(overRange.note(), "") << c.what << ", after a new session";
    }
}

} // namespace
} // namespace harlo::testing
