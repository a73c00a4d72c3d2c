#include "FlickerClassifier.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace harlo {
namespace {

// Sensations below this many tenths find their class from a table.
constexpr int kGuessedTenths = 1000;

// Thresholds T[1] to T[150], each the double nearest its decimal value, so
// that a sensation equal to a threshold counts in that threshold's class.
struct ThresholdTable {
    std::array<double, FlickerClassifier::kCounters - 1> values{};
    // The class of a sensation of t tenths, where the class of one up to a
    // tenth higher is at most a few thresholds on.
    std::array<uint8_t, kGuessedTenths> classOfTenths{};
    // The thresholds below and above class k, with none past either end.
    std::array<double, FlickerClassifier::kCounters> below{};
    std::array<double, FlickerClassifier::kCounters> above{};

    ThresholdTable()
    {
        int k = 0;
        values[k++] = 0.02;
        values[k++] = 0.05;
        // Runs of (first, last, step) in tenths, so every value is an exact
        // integer divided once.
        struct Run {
            int first, last, step;
        };
        constexpr Run kRuns[] = {
            {1, 30, 1},           // 0.1 ... 3.0
            {32, 70, 2},          // 3.2 ... 7.0
            {75, 100, 5},         // 7.5 ... 10
            {110, 200, 10},       // 11 ... 20
            {220, 400, 20},       // 22 ... 40
            {450, 1000, 50},      // 45 ... 100
            {1100, 3000, 100},    // 110 ... 300
            {3200, 5000, 200},    // 320 ... 500
            {5500, 10000, 500},   // 550 ... 1000
            {11000, 20000, 1000}, // 1100 ... 2000
            {25000, 40000, 5000}, // 2500 ... 4000
            {50000, 100000, 10000}, // 5000 ... 10000
        };
        for (const Run& run : kRuns)
            for (int tenths = run.first; tenths <= run.last; tenths += run.step)
                values.at(k++) = tenths / 10.0;
        for (int t = 0; t < kGuessedTenths; ++t)
            classOfTenths[static_cast<std::size_t>(t)] = static_cast<uint8_t>(upperBound(t / 10.0));
        constexpr double kNone = std::numeric_limits<double>::infinity();
        below[0] = -kNone;
        std::copy(values.begin(), values.end(), below.begin() + 1);
        std::copy(values.begin(), values.end(), above.begin());
        above.back() = kNone;
    }

    // The index of the first threshold above the sensation: its class.
    int upperBound(double sensation) const
    {
        return static_cast<int>(std::upper_bound(values.begin(), values.end(), sensation) - values.begin());
    }

    // The same from the class of the sensation's tenths, moved on to the
    // first threshold above the sensation itself; the thresholds are sorted,
    // so the answer is upperBound's to the bit.
    int classOf(double sensation) const
    {
        const double tenths = sensation * 10.0;
        if (!(tenths >= 0.0 && tenths < kGuessedTenths))
            return upperBound(sensation);
        auto k = static_cast<std::size_t>(classOfTenths[static_cast<std::size_t>(tenths)]);
        while (k < values.size() && values[k] <= sensation)
            ++k;
        while (k > 0 && values[k - 1] > sensation)
            --k;
        return static_cast<int>(k);
    }
};

const ThresholdTable kThresholds;

const ThresholdTable& thresholds() { return kThresholds; }

} // namespace

double FlickerClassifier::threshold(int k) { return thresholds().values.at(static_cast<std::size_t>(k - 1)); }

int FlickerClassifier::highestClass(double sensation)
{
    if (!(sensation < kCeiling))
        return -1;
    return thresholds().classOf(sensation);
}

void FlickerClassifier::add(double sensation) { add(std::span<const double>(&sensation, 1)); }

void FlickerClassifier::add(std::span<const double> sensations)
{
    // The sensation moves slowly, so a run of samples mostly stays in one
    // class: each is checked against the last one's class and a stretch of
    // one class is counted at once.
    Stretch stretch = startStretch();
    for (const double sensation : sensations)
        add(stretch, sensation);
    endStretch(stretch, sensations.size());
}

FlickerClassifier::Stretch FlickerClassifier::stretchOf(std::size_t k)
{
    const ThresholdTable& table = thresholds();
    return Stretch{k, 0, table.below[k], std::min(table.above[k], kCeiling)};
}

void FlickerClassifier::leaveStretch(Stretch& stretch, double sensation)
{
    if (!(sensation < kCeiling))
        return;
    histogram_[stretch.k] += stretch.count;
    stretch = stretchOf(static_cast<std::size_t>(thresholds().classOf(sensation)));
    stretch.count = 1;
}

void FlickerClassifier::endStretch(const Stretch& stretch, std::size_t samples)
{
    histogram_[stretch.k] += stretch.count;
    lastClass_ = stretch.k;
    total_ += static_cast<int64_t>(samples);
}

void FlickerClassifier::clear()
{
    histogram_ = {};
    total_ = 0;
}

FlickerClassifier::Counters FlickerClassifier::counters() const
{
    Counters cumulative{};
    int64_t above = 0;
    for (int k = kCounters - 1; k >= 0; --k) {
        above += histogram_[static_cast<std::size_t>(k)];
        cumulative[static_cast<std::size_t>(k)] = static_cast<double>(above);
    }
    return cumulative;
}

} // namespace harlo
