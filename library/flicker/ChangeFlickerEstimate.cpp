/*
 * Follows the half-cycle levels of each phase, places every detected voltage step in time and
 * works out its flicker time for the dump. After start, each half-cycle goes to largeStep or
 * smallStep in order; a change opens with a large step and is evaluated at the next half-cycle,
 * whichever kind that is. The evaluation finds the step's position, then its rate and shape
 * factor. The state kept per phase carries over block boundaries until resetPeriod.
 */
#include "ChangeFlickerEstimate.h"

#include "FlickerDump.h"
#include "FlickerStatistics.h"

#include <algorithm>
#include <cmath>

namespace harlo {
namespace {

// Places in voltage_limits: the count, 25 rates from entry 2, then 25 changes from entry 27 to 51.
// The sizes of the two arrays must match these offsets.
constexpr int kCalibrationPointsEntry = 1;
constexpr int kFirstRateEntry = 2;
constexpr int kFirstChangeEntry = 27;
constexpr double kTiny = 1e-10;

// Indexes -1 and -2 reach back before the start of the block; nothing earlier can be had.
float levelAt(const half_cycle_set& bank, int index)
{
    if (index >= 0)
        return bank.rms[index];
    return index == -1 ? bank.last : bank.before_last;
}

// Solves through² = s·before² + (1 - s)·after² for s. Levels 230, 225 and 220 give 2225 / 4500 =
// 0.494. Equal outer levels leave s undefined and give 0.
double energyShare(double before, double through, double after)
{
    const double total = before * before - after * after;
    return total == 0.0 ? 0.0 : (through * through - after * after) / total;
}

// The exponent is 1 / 3.2, the inverse of the power in flickerTime.
double scaled(double x) { return std::pow(x + kTiny, 0.3125); }

// The limit set's count as a count from 0 to `most`: clamped while it is
// still a float, so that no value of a file's header reaches the conversion
// out of range; a count that is not finite counts nothing.
int countWithin(float value, std::size_t most)
{
    // NaN would pass through the clamp unchanged and reach the cast.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), 0.0f, static_cast<float>(most)));
}

} // namespace

void ChangeFlickerEstimate::start(const harlo_ini& ini, int classes, int halfCycles)
{
    classes_ = classes;
    halfCycles_ = halfCycles;
    mainsFrequency_ = ini.f_nominal;
    norm_ = ini.misc[HARLO_MISC_FLICKER_NORM];
    calibrationPoints_ = countWithin(ini.voltage_limits[kCalibrationPointsEntry], changesPerMinute_.size());
    std::copy_n(ini.voltage_limits + kFirstRateEntry, changesPerMinute_.size(), changesPerMinute_.begin());
    std::copy_n(ini.voltage_limits + kFirstChangeEntry, changeForPstOne_.size(), changeForPstOne_.begin());
    // The boundaries split a half-cycle into parts of equal time by the share
    // of its energy that lies before them.
    const float twoPi = 8.0f * std::atan(1.0f);
    // With 100 classes, boundary 25 is 0.25 - 1/(2π) = 0.091 and boundary 50 is 0.5.
    boundaries_.resize(static_cast<std::size_t>(classes));
    for (int i = 0; i < classes; ++i)
        boundaries_[static_cast<std::size_t>(i)] = static_cast<float>(i) / static_cast<float>(classes)
            - std::sin(twoPi * static_cast<float>(i) / classes) / twoPi;
    phases_ = {};
}

// Needs start to have filled the boundaries. Boundary 0 is 0, so class 0 takes only shares of 0 or
// less; a share above the last boundary gets the last class.
int ChangeFlickerEstimate::positionClass(float share) const
{
    for (int i = 0; i < classes_; ++i)
        if (share <= boundaries_[static_cast<std::size_t>(i)])
            return i;
    return classes_ - 1;
}

double ChangeFlickerEstimate::shapeFactor(double r) const
{
    auto factorAt = [this](int j) {
        const double denominator = changeForPstOne_[static_cast<std::size_t>(j)] * 0.36088
            * scaled(changesPerMinute_[static_cast<std::size_t>(j)]);
        return denominator != 0.0 ? 1.0 / denominator : 0.0;
    };
    const int last = static_cast<int>(changesPerMinute_.size()) - 1;
    int c = last;
    for (int i = 0; i < calibrationPoints_; ++i)
        if (r <= changesPerMinute_[static_cast<std::size_t>(i)]) {
            c = i;
            break;
        }
    // The segment ends at the first point whose rate is not below r; for point 0 the first segment
    // is extended downwards.
    const int lo = c == 0 ? 0 : c - 1;
    const int hi = c == 0 ? 1 : c;
    const double from = scaled(changesPerMinute_[static_cast<std::size_t>(lo)]);
    const double to = scaled(changesPerMinute_[static_cast<std::size_t>(hi)]);
    double factor = 0.0;
    if (to != from)
        factor = factorAt(lo) + (factorAt(hi) - factorAt(lo)) * (scaled(r) - from) / (to - from);
    // The floor keeps the base of the power in flickerTime positive.
    return std::max(factor, kTiny);
}

double ChangeFlickerEstimate::flickerTime(double deltaU, double u1, double u2, double halfCyclesSince)
{
    if (u1 + u2 <= 0.0 || halfCyclesSince <= 0.0)
        return 0.0;
    // Half-cycles a minute over half-cycles since the last step: at 50 Hz, 6000 / 100 = 60 changes
    // a minute.
    const double r = 2.0 * mainsFrequency_ * 60.0 / halfCyclesSince;
    const double factor = shapeFactor(r);
    // 200·|dU| / (u1 + u2) is the change in percent of the mean level: 2.3 between levels that add
    // up to 460 is 1 percent.
    const double time = 2.3 * norm_ * std::pow(200.0 * factor * std::abs(deltaU) / (u1 + u2) + kTiny, 3.2);
    if (dump_) {
        dump_->text("\t ");
        dump_->fixed(time, 8, 5);
        dump_->text(" ");
        dump_->fixed(factor, 8, 5);
        dump_->text(" ");
        dump_->fixed(r, 9, 4);
    }
    return time;
}

void ChangeFlickerEstimate::evaluateChange(int phase, int type, int index, const half_cycle_set& bank,
                                           float stepPercent, int slot)
{
    PhaseState& state = phases_[static_cast<std::size_t>(phase)];
    float before = state.levelBefore;
    float after = levelAt(bank, index);
    float through = levelAt(bank, index - 1);
    const double deltaU = after - before;
    int position = positionClass(static_cast<float>(energyShare(before, through, after))) + 1;
    // Position 1 means a share of 0 or less: the half-cycle looked at already had the new level.
    if (type == 0 && position == 1) {
        // The step lies one half-cycle earlier.
        before = state.levelTwoBefore;
        after = levelAt(bank, index - 1);
        through = levelAt(bank, index - 2);
        const double share = energyShare(before, through, after);
        // Class 40 of 100 becomes -60, which is 0.6 of a half-cycle before the point
        // sinceLastChange counts to. A share outside 0 to 1 keeps position 1.
        if (share >= 0.0 && share <= 1.0)
            position = positionClass(static_cast<float>(share)) - classes_;
    }
    // The half-cycle of the step is not yet in sinceLastChange, so its fraction is added here.
    // Steps at 10.25 and 14.50 half-cycles give 3.75 + 0.50 = 4.25.
    const double t = static_cast<double>(position) / classes_ + state.sinceLastChange;
    if (dump_) {
        dump_->text(type == 0 ? "\n 0 " : "\n 1 ");
        dump_->fixed(std::abs(stepPercent), 9, 5);
        dump_->text(" ");
        dump_->integer(state.changes, 5);
        dump_->text(" ");
        dump_->fixed(deltaU, 9, 5);
        dump_->text(" ");
        dump_->fixed(t, 9, 2);
        dump_->text(" ");
        dump_->integer(position, 5);
    }
    const long long where = static_cast<long long>(slot) * halfCycles_ + index;
    // The first change of a period has no predecessor, so it is taken as one change in the whole
    // period and kept out of the sum.
    if (state.changes == 0) {
        state.firstFlickerTime = flickerTime(deltaU, before, after, static_cast<double>(halfCycles_) * kBlocksPerPstPeriod);
        state.firstIndex = where;
    } else {
        state.flickerTimeSum += flickerTime(deltaU, before, after, t);
        state.lastIndex = where;
    }
    // Ends the dump line; flickerTime has put its own columns in before this.
    if (dump_) {
        dump_->text("\t ");
        dump_->integer(where, 6);
    }
    ++state.changes;
    // Type 0 counts 1 less because smallStep adds the current half-cycle after this call; both
    // types end at 2 - position / classes_.
    const double afterChange = (type == 0 ? 1.0 : 2.0) - static_cast<double>(position) / classes_;
    state.sinceLastChange = afterChange;
    state.stepSeen = false;
}

void ChangeFlickerEstimate::largeStep(int phase, int index, const half_cycle_set& bank, float stepPercent, int slot)
{
    PhaseState& state = phases_[static_cast<std::size_t>(phase)];
    if (!state.stepSeen) {
        state.stepSeen = true;
        // Kept now, because a step in the last half-cycle of a block is evaluated at index 0 of
        // the next, where the level two before it would be index -3.
        state.levelBefore = levelAt(bank, index - 1);
        state.levelTwoBefore = levelAt(bank, index - 2);
        return;
    }
    // A change over two half-cycles ends here.
    evaluateChange(phase, 1, index, bank, stepPercent, slot);
}

void ChangeFlickerEstimate::smallStep(int phase, int index, const half_cycle_set& bank, float stepPercent, int slot)
{
    PhaseState& state = phases_[static_cast<std::size_t>(phase)];
    if (state.stepSeen)
        evaluateChange(phase, 0, index, bank, stepPercent, slot); // a change over one half-cycle ends here
    state.sinceLastChange += 1.0;
}

// Also drops a large step still waiting for its next half-cycle; the other phases keep their
// state.
void ChangeFlickerEstimate::resetPeriod(int phase)
{
    phases_[static_cast<std::size_t>(phase)] = PhaseState{};
}

} // namespace harlo
