#include "AlignedPower.h"

#include "Measurements.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace harlo {
namespace {

// A current that is a cubic of the sample index: the current at any moment
// near the window, its ends included, is the cubic's value there.
struct cubic {
    double a, b, c, d;
    double at(double x) const { return a + x * (b + x * (c + x * d)); }
};

struct AlignedCase {
    const char* what;
    int samples;
    bool delayedCurrent;
    double lag;
    cubic current;
};

// A voltage of no pattern the sums could hide in.
int16_t voltageAt(int k) { return static_cast<int16_t>((k * 37) % 23 - 11); }

TEST(WindowActivePowerAligned, TakesTheCurrentAtEachVoltagesMomentToTheWindowsEnds)
{
    const AlignedCase cases[] = {
        {"a cubic current, a quarter sample late", 12, false, 0.25, {40.0, -9.0, 3.0, 1.0}},
        {"a cubic current, half a sample late", 12, false, 0.5, {40.0, -9.0, 3.0, 1.0}},
        {"a cubic current, three quarters late", 12, false, 0.75, {-300.0, 20.0, -4.0, 1.0}},
        {"the fewest samples a cubic takes", 4, false, 0.75, {-300.0, 20.0, -4.0, 1.0}},
        // Each voltage from the third on with the current two samples
        // before it, up to sample 8193, divided by 8194.
        {"a paired window, a quarter sample late", 9000, true, 0.25, {-4000.0, 1.0, 0.0, 0.0}},
        {"a paired window that ends before its products", 8100, true, 0.5, {-4000.0, 1.0, 0.0, 0.0}},
    };
    for (const AlignedCase& c : cases) {
        std::vector<int16_t> v(static_cast<std::size_t>(c.samples));
        std::vector<int16_t> i(v.size());
        for (int k = 0; k < c.samples; ++k) {
            v[k] = voltageAt(k);
            i[k] = static_cast<int16_t>(c.current.at(k));
        }
        const int behind = c.delayedCurrent ? 2 : 0;
        const int end = c.delayedCurrent ? std::min(c.samples, 8194) : c.samples;
        const double divisor = c.delayedCurrent ? 8194.0 : c.samples;
        double expected = 0.0;
        for (int k = behind; k < end; ++k)
            expected += v[k] * c.current.at(k - behind + c.lag);
        expected /= divisor;
        EXPECT_NEAR(window_active_power_aligned(v, i, c.delayedCurrent, c.lag), expected,
                    1e-6 * std::fabs(expected) + 1e-9)
            << c.what;
    }
}

TEST(WindowActivePowerAligned, WithoutALagOrWithTooFewSamplesIsThePowerAsRead)
{
    for (int samples : {3, 12, 9000}) {
        std::vector<int16_t> v(static_cast<std::size_t>(samples));
        std::vector<int16_t> i(v.size());
        for (int k = 0; k < samples; ++k) {
            v[k] = voltageAt(k);
            i[k] = static_cast<int16_t>((k * 53) % 31 - 15);
        }
        for (bool delayed : {false, true}) {
            const float asRead = window_active_power(v, i, delayed);
            EXPECT_EQ(window_active_power_aligned(v, i, delayed, 0.0), asRead) << samples << " " << delayed;
            if (samples < 4) {
                EXPECT_EQ(window_active_power_aligned(v, i, delayed, 0.5), asRead) << samples << " " << delayed;
            }
        }
    }
}

} // namespace
} // namespace harlo
