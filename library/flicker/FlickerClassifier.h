#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace harlo {

// The cumulative classifier of the instantaneous flicker sensation: counter k
// (k = 1 to 150) counts the samples whose sensation reached the class
// threshold T[k]; counter 0 counts every sample below 20000, and a sensation
// of 20000 or more counts only in the total. The classes are kept as a
// histogram of the highest class reached; the cumulative counters are its
// sums from the top, which gives exactly the counts of incrementing counters
// 0 to K for every sample.
class FlickerClassifier {
public:
    static constexpr int kCounters = 151;
    // No class takes a sensation this high.
    static constexpr double kCeiling = 20000.0;

    using Counters = std::array<double, kCounters>;

    // T[k], k = 1 to 150 (0.02, 0.05, 0.1, ..., 10000).
    static double threshold(int k);

    void add(double sensation);
    // Adds every sensation of the run in its order.
    void add(std::span<const double> sensations);

    // The same one sensation at a time, for a loop that makes them one by
    // one: the stretch of one class the last sensations fell in, which the
    // loop keeps in registers between startStretch() and endStretch().
    struct Stretch {
        std::size_t k = 0; // the class
        int64_t count = 0;
        double low = 0.0, high = 0.0; // its bounds, the ceiling above the top one
    };
    Stretch startStretch() const { return stretchOf(lastClass_); }
    void add(Stretch& stretch, double sensation)
    {
        if (stretch.low <= sensation && sensation < stretch.high)
            ++stretch.count;
        else
            leaveStretch(stretch, sensation);
    }
    // Counts the stretch and the `samples` sensations added since its start.
    void endStretch(const Stretch& stretch, std::size_t samples);
    void clear();

    // The cumulative counters 0 to 150.
    Counters counters() const;
    // Every sample added since the last clear, classified or not (N).
    double total() const { return static_cast<double>(total_); }

    // The counter index K of the highest threshold the sensation reached,
    // or -1 for a sensation at or above the ceiling.
    static int highestClass(double sensation);

private:
    static Stretch stretchOf(std::size_t k);
    // A sensation outside the stretch's class: skipped at or above the
    // ceiling, else the start of a stretch of its own class.
    [[gnu::noinline]] void leaveStretch(Stretch& stretch, double sensation);

    // Whole counts, which a double holds exactly.
    std::array<int64_t, kCounters> histogram_{};
    int64_t total_ = 0;
    // The class of the last sensation classified, where the next is looked
    // for first.
    std::size_t lastClass_ = 0;
};

} // namespace harlo
