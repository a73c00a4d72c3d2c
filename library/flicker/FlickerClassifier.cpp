#include "FlickerClassifier.h"

#include <algorithm>

namespace harlo {
namespace {

// Thresholds T[1] to T[150], each the double nearest its decimal value, so
// that a sensation equal to a threshold counts in that threshold's class.
struct ThresholdTable {
    std::array<double, FlickerClassifier::kCounters - 1> values{};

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
    }
};

const ThresholdTable& thresholds()
{
    static const ThresholdTable table;
    return table;
}

} // namespace

double FlickerClassifier::threshold(int k) { return thresholds().values.at(static_cast<std::size_t>(k - 1)); }

int FlickerClassifier::highestClass(double sensation)
{
    if (!(sensation < kCeiling))
        return -1;
    const auto& values = thresholds().values;
    return static_cast<int>(std::upper_bound(values.begin(), values.end(), sensation) - values.begin());
}

void FlickerClassifier::add(double sensation)
{
    total_ += 1.0;
    const int k = highestClass(sensation);
    if (k >= 0)
        histogram_[static_cast<std::size_t>(k)] += 1.0;
}

void FlickerClassifier::clear()
{
    histogram_.fill(0.0);
    total_ = 0.0;
}

FlickerClassifier::Counters FlickerClassifier::counters() const
{
    Counters cumulative{};
    double above = 0.0;
    for (int k = kCounters - 1; k >= 0; --k) {
        above += histogram_[static_cast<std::size_t>(k)];
        cumulative[static_cast<std::size_t>(k)] = above;
    }
    return cumulative;
}

} // namespace harlo
