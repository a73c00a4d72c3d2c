/*
 * Leads the operator through the inrush-current and 24 x dmax procedures, one call per block, by
 * comparing the over-threshold flag with the switch state remembered in EutOnSeen. The two
 * together give four cases: just switched on, still on, just switched off and still off. Only the
 * first raises the step number; counters kept between calls time the waits. The block at which the
 * reference ends decides whether a procedure may go on, and StepHold makes later blocks return at
 * once when it may not or when it is completed.
 */
#include "StepProcedures.h"

#include "NumberText.h"

namespace harlo {
namespace {

// The operator's instructions; a line break separates the lines, the
// quotes belong to the texts.
std::string done(int n) { return "Test number = " + std::to_string(n) + " is done\n"; }

std::string inrushBlocked()
{
    return "EUT is not turned \"OFF\", please turn EUT \"OFF\" or\n"
           "modify threshold current in configuration and restart test";
}
std::string inrushReady() { return "\nReady for Test...  Please turn EUT \"ON\" "; }
std::string inrushReadyWhileOn()
{
    return "\nReady for Test...\nPlease turn EUT \"OFF\" for at least 3 seconds then turn EUT \"ON\" ";
}
std::string inrushLastStepDone(int n)
{
    return done(n) + "Please turn EUT \"OFF\" for at least 30 seconds\nbefore completing InRush Current Test";
}
std::string inrushStepDone(int n)
{
    return done(n) + "Please turn EUT \"OFF\" for at least 30 seconds\nbefore another test is performed";
}
std::string inrushCompleted()
{
    return "InRush Current Test is completed\nPlease turn EUT \"OFF\" and \nclick \"Stop\" button to stop test";
}
std::string inrushSwitchOnForLast(int n) { return done(n) + "Please turn EUT \"ON\" to complete\nInRush Current Test"; }
std::string inrushSwitchOnForNext(int n) { return done(n) + "Please turn EUT \"ON\" for next test"; }
std::string inrushWait(int n)
{
    return done(n) + "Ensure EUT is turned \"OFF\"\nPlease wait...   for next operator prompt";
}

std::string dmaxBlocked()
{
    return "EUT is NOT turned \"OFF\", please turn EUT \"OFF\" or\n"
           "modify threshold current in configuration and restart test";
}
// The delay is worded as seconds here, while dmax24 counts the same number in blocks.
std::string seconds(int d) { return " for at least " + std::to_string(d) + " seconds"; }
std::string dmaxReady(int d) { return "Ready for Test...\nPlease turn EUT \"ON\"" + seconds(d) + "."; }
std::string dmaxRunning(int n)
{
    return "Test number = " + std::to_string(n) + " is in Progress, please keep EUT on...";
}
std::string dmaxSwitchOnForNext(int n, int d)
{
    return done(n) + "Please turn EUT \"ON\"" + seconds(d) + " to perform next test.";
}
std::string dmaxSwitchOnForLast(int n, int d)
{
    return done(n) + "Please turn EUT \"ON\"" + seconds(d) + " then turn EUT \"OFF\" \nto complete 24 x dmax Test";
}
std::string dmaxReadyWhileOn(int d) { return "Ready for Test...\nPlease turn EUT \"OFF\"" + seconds(d) + "."; }
std::string dmaxSwitchOff(int n, int d) { return done(n) + "Please turn EUT \"OFF\"" + seconds(d) + "."; }
std::string dmaxCompleted()
{
    return "24 x dmax Test is completed\nPlease turn EUT \"OFF\" and \nclick \"Stop\" button to stop test";
}
std::string dmaxSwitchOnAndOff(int n, int d)
{
    return done(n) + "Please turn EUT \"ON\"" + seconds(d) + " then turn EUT \"OFF\" \nfor next test";
}

const std::string DmaxCaption = "HARLO - 24 x Dmax Test";
const std::string DmaxBlockedCaption = "HARLO - 24 x dmax Test";

// Both ends belong to the range: within(n, 1, 22) holds for 1 and for 22.
bool within(int n, int low, int high) { return n >= low && n <= high; }

std::string currentReading(const StepProcedures::Context& c)
{
    return "Current reading: " + formatNumber(c.output.i_max[0], "0.0") + " threshold: " +
           formatNumber(c.threshold, "0.0");
}

// The reading is handed over before the window is shown, so that it appears with the current of
// the output at hand.
void show(const StepProcedures::Context& c, const std::string& caption)
{
    c.host.setCurrentReading(currentReading(c));
    c.host.showInstruction(caption);
}

// Equality makes this hold at a single count, 11 for a reference of 10 blocks. A lower bound would
// hold for every later block too, and no step would ever be counted.
bool referenceEnds(const StepProcedures::Context& c) { return c.output.analysed_count == c.referenceBlocks + 1; }

} // namespace

void StepProcedures::inrush(Context& c)
{
    const std::string caption = c.ProductCaption + " - InRush Current Test";
    const bool on = c.output.i_over_threshold == 1;
    // A reference into the output record: raising n changes dmax_step_no itself, which has to
    // outlast this call.
    int16_t& n = c.output.dmax_step_no;
    // At ten none of the step texts applies, so the closing text is set here. The hold keeps
    // further switch-ons from raising the number past ten.
    auto completeAtTen = [&] {
        if (n != 10)
            return;
        c.host.setInstruction(inrushCompleted());
        c.TestStatus = SequenceFinished;
        StepHold = 1;
    };

    // Tested before the hold, so that a reference ending with the equipment off lifts a hold set
    // earlier. With the equipment already on, the next block would pass for the first switch-on,
    // so the procedure is held instead.
    if (referenceEnds(c)) {
        c.host.setInstruction(on ? inrushBlocked() : inrushReady());
        show(c, caption);
        StepHold = on ? 1 : 0;
    } else if (StepHold != 0) {
        return;
    } else if (on && EutOnSeen == 0) {
        // A switch-on counts as a step even when the off wait has not run out; the wait then
        // starts over.
        ++n;
        if (n == 9)
            c.host.setInstruction(inrushLastStepDone(n));
        else if (within(n, 1, 9))
            c.host.setInstruction(inrushStepDone(n));
        show(c, caption);
        EutOnSeen = 1;
        // The wait starts at 1 because 0 means that no wait is under way, and would ask for the
        // next switch-on at the first chance.
        OffWaitCount = 1;
        completeAtTen();
    } else if (!on && EutOnSeen == 0) {
        const auto switchOnAgain = [&] { return n == 9 ? inrushSwitchOnForLast(n) : inrushSwitchOnForNext(n); };
        if (n == 0) {
            c.host.setInstruction(inrushReady());
        } else if (within(n, 1, 9) && OffWaitCount == 0) {
            c.host.setInstruction(switchOnAgain());
        } else if (within(n, 1, 9)) {
            c.host.setInstruction(inrushWait(n));
            ++OffWaitCount;
        }
        show(c, caption);
        // The block that saw the switch-off did not count, so the 29th block after it takes the
        // count from 1 to 30: thirty off blocks in all. Back at 0, the blocks that follow keep
        // asking for the switch-on.
        if (OffWaitCount == 30) {
            c.host.setInstruction(switchOnAgain());
            OffWaitCount = 0;
        }
    } else if (on) {
        if (n == 0)
            c.host.setInstruction(inrushReadyWhileOn());
        else if (n == 9)
            c.host.setInstruction(inrushLastStepDone(n));
        else if (within(n, 1, 9))
            c.host.setInstruction(inrushStepDone(n));
        show(c, caption);
        completeAtTen();
    } else {
        c.host.setReadingValue(2, "0.00");
        if (n == 9)
            c.host.setInstruction(inrushLastStepDone(n));
        else if (within(n, 1, 9))
            c.host.setInstruction(inrushStepDone(n));
        show(c, caption);
        // Makes the next block over the threshold a new switch-on; left at 1, it would be taken
        // for the same one and no step would be counted.
        EutOnSeen = 0;
    }
}

void StepProcedures::dmax24(Context& c)
{
    const bool on = c.output.i_over_threshold == 1;
    int16_t& n = c.output.dmax_step_no;
    const int16_t d = c.DmaxDelay24;

    if (referenceEnds(c)) {
        if (on) {
            c.host.setInstruction(dmaxBlocked());
            show(c, DmaxBlockedCaption);
            StepHold = 1;
            return;
        }
        // Only the first reference end of a test words the start.
        if (n == 0) {
            c.host.setInstruction(dmaxReady(d));
            c.host.setCurrentReading(currentReading(c));
        }
        // At a later reference end the window is shown again with the instruction and reading it
        // already had.
        c.host.showInstruction(DmaxCaption);
        StepHold = 0;
    } else if (StepHold != 0) {
        return;
    } else if (on && EutOnSeen == 0) {
        ++n;
        c.host.setInstruction(dmaxRunning(n));
        show(c, DmaxCaption);
        EutOnSeen = 1;
        // This block is the first of the on period: with a delay of 5, the fourth block after it
        // fills the period. The off count starts at 1 as well, and the block of the switch-off
        // makes it 2, so that the fourth off block reaches 5.
        OnBlockCount = 1;
        OffBlockCount = 1;
    } else if (!on && EutOnSeen == 0) {
        // Equality words the instruction once, when the period is full; the blocks after it only
        // refresh the reading. Before the first switch-on of a fresh test the count runs from 0,
        // so the full number of blocks passes.
        if (++OffBlockCount == d) {
            if (n == 0) {
                c.host.setInstruction(dmaxReady(d));
            } else if (within(n, 1, 22)) {
                c.host.setInstruction(dmaxSwitchOnForNext(n, d));
                ++OffBlockCount;
            } else if (n == 23) {
                c.host.setInstruction(dmaxSwitchOnForLast(n, d));
            }
        }
        show(c, DmaxCaption);
    } else if (on) {
        // Until the on period is full the "in Progress" text of the switch-on stays in the window.
        if (++OnBlockCount == d) {
            if (n == 0)
                c.host.setInstruction(dmaxReadyWhileOn(d));
            else if (within(n, 1, 23))
                c.host.setInstruction(dmaxSwitchOff(n, d));
            else if (n == 25) {
                c.host.setInstruction(dmaxCompleted());
                c.TestStatus = SequenceFinished;
                StepHold = 1;
            }
        }
        show(c, DmaxCaption);
    } else {
        c.host.setReadingValue(2, "0.00");
        if (++OffBlockCount == d) {
            if (n == 23)
                c.host.setInstruction(dmaxSwitchOnForLast(n, d));
            else if (within(n, 1, 22))
                c.host.setInstruction(dmaxSwitchOnAndOff(n, d));
        }
        show(c, DmaxCaption);
        EutOnSeen = 0;
    }
}

} // namespace harlo
