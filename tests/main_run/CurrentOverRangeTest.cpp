/*
 * Checks the sentence that reports in how many judged windows the current went beyond the
 * measuring range. Each table row is played as a run: its windows are written one after another
 * into an analysis output record and handed to the counter, then the note, the any flag and the
 * running text are compared with the row. The counter gathers state from call to call, so a row's
 * windows must all be counted before its note is read. Each row starts with a new counter, and a
 * reset must leave the note empty.
 */
#include "CurrentOverRange.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace harlo::testing {
namespace {

// How the analysis marks a phase of a window.
enum Mark { Fits, Over, Clipped };

// A window as the test numbers it (below 1 while it settles), and its
// phases' marks.
struct Window {
    int32_t number;
    // Index 0 is phase A. All three marks are written to the record even when the case counts
    // phase A alone.
    std::array<Mark, 3> phases;
};

struct NoteCase {
    const char* what;
    // Index of the last phase that counts: 0 takes phase A alone, 2 takes A to C.
    int lastPhase;
    // Decides the wording for the same peak: at 48 A the note speaks of the card's highest range
    // when true, and of the range the test scans when false.
    bool allRanges;
    std::vector<Window> windows;
    const char* note;
    // Counted from 1: range 1 has the 19.2 A peak, 2 has 24 A and 3 has 48 A.
    int range = 3; // the range an over-range window is analysed on
};

// The usable peaks of the demonstration card's ranges: 32000 points of
// 0.0006 A, 16000 of 0.0015 A and 8000 of 0.006 A.
constexpr std::array<float, 3> RangePeaks = {32000 * 0.0006f, 16000 * 0.0015f, 8000 * 0.006f};

const NoteCase NoteCases[] = {
    {"no window over range", 2, true, {{1, {Fits, Fits, Fits}}, {2, {Fits, Fits, Fits}}}, ""},
    {"one phase, clipped", 0, true, {{1, {Clipped, Fits, Fits}}, {2, {Fits, Fits, Fits}}, {3, {Over, Fits, Fits}}},
     "Current over range in 2 of 3 windows of phase A: the current went beyond the card's highest range "
     "(48 A peak), and the results rest on clipped samples."},
    {"one phase, within the converter's codes", 0, true, {{1, {Over, Fits, Fits}}, {2, {Fits, Fits, Fits}}},
     "Current over range in 1 of 2 windows of phase A: the current went beyond the card's highest range "
     "(48 A peak)."},
    {"the high range scanned alone", 0, false, {{1, {Over, Fits, Fits}}},
     "Current over range in 1 of 1 windows of phase A: the current went beyond the range the test scans "
     "(48 A peak)."},
    {"the low range scanned alone", 0, false, {{1, {Over, Fits, Fits}}},
     "Current over range in 1 of 1 windows of phase A: the current went beyond the range the test scans "
     "(19.2 A peak).", 1},
    {"the low range scanned alone, clipped", 0, false, {{1, {Clipped, Fits, Fits}}},
     "Current over range in 1 of 1 windows of phase A: the current went beyond the range the test scans "
     "(19.2 A peak), and the results rest on clipped samples.", 1},
    {"all ranges of a scan that holds two", 0, true, {{1, {Over, Fits, Fits}}, {2, {Over, Fits, Fits}}},
     "Current over range in 2 of 2 windows of phase A: the current went beyond the highest range the test scans "
     "(24 A peak).", 2},
    {"one phase, whatever the other phases' records hold", 0, true, {{1, {Fits, Clipped, Over}}}, ""},
    {"phases A and C",
     2,
     true,
     {{1, {Over, Fits, Fits}}, {2, {Over, Fits, Clipped}}, {3, {Fits, Fits, Fits}}, {4, {Over, Fits, Fits}}},
     "Current over range in 3 of 4 windows of phase A, 1 of phase C: the current went beyond the card's "
     "highest range (48 A peak), and the results rest on clipped samples."},
    {"phase B alone", 2, true, {{1, {Fits, Over, Fits}}, {2, {Fits, Fits, Fits}}},
     "Current over range in 1 of 2 windows of phase B: the current went beyond the card's highest range "
     "(48 A peak)."},
    {"the settling windows are not the test's",
     0,
     true,
     {{-1, {Clipped, Fits, Fits}}, {0, {Clipped, Fits, Fits}}, {1, {Over, Fits, Fits}}, {2, {Fits, Fits, Fits}}},
     "Current over range in 1 of 2 windows of phase A: the current went beyond the card's highest range "
     "(48 A peak)."},
    {"over range only while settling", 0, true, {{0, {Clipped, Fits, Fits}}, {1, {Fits, Fits, Fits}}}, ""},
};

TEST(CurrentOverRange, TheNoteCountsEachPhasesWindowsOverRangeAmongThoseTheTestJudges)
{
    for (const NoteCase& c : NoteCases) {
        CurrentOverRange overRange;
        auto output = std::make_unique<harlo_output>();
        for (const Window& window : c.windows) {
            for (int p = 0; p < 3; ++p) {
                harlo_phase_values& values = output->phase_values[p];
                // A clipped phase is over range as well, so Clipped sets both flags and Over sets
                // this one alone.
                values.current_over_range = window.phases[p] == Fits ? 0.0f : 1.0f;
                values.current_clipped = window.phases[p] == Clipped ? 1.0f : 0.0f;
                // A phase that fits reports range 1, whose 19.2 A peak must not reach the note:
                // after an over-range window on range 3, a later fitting window still leaves 48 A
                // in the text.
                const int range = window.phases[p] == Fits ? 1 : c.range;
                values.current_range = static_cast<float>(range);
                values.current_range_peak = RangePeaks[std::size_t(range - 1)];
            }
            // Settling windows are passed in too, since leaving them out is the counter's task: of
            // windows -1, 0, 1 and 2 the note counts two, and clipping in -1 and 0 adds nothing
            // about clipped samples.
            overRange.count(*output, window.number, c.lastPhase);
        }
        EXPECT_EQ(overRange.note(c.allRanges), c.note) << c.what;
        EXPECT_EQ(overRange.any(), *c.note != '\0') << c.what;
        // Only whether there is a running text is checked, not its wording.
        EXPECT_EQ(overRange.runningText().empty(), *c.note == '\0') << c.what;
        overRange.reset();
        EXPECT_EQ(overRange.note(c.allRanges), "") << c.what << ", after a new session";
    }
}

} // namespace
} // namespace harlo::testing
