// The flicker ring fed as the NI-DAQmx pump feeds it (reads of a second and
// a half period; one channel, or the three voltages of a three-phase test),
// with the noise every converter adds to its samples: every sample of every
// channel from the test's first block on is in exactly one block, each block
// a second long, and the blocks follow the mains' crossings of each phase,
// through a supply gap whose converter reads its zero and noise, whether the
// supply comes back in phase or not.

#include "FlickerRing.h"

#include "AcquisitionTesting.h"
#include "ConverterNoise.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace harlo {
namespace {

// 230 V on a channel of 0.015 V a point, as the demonstration's calibration
// reads a voltage.
constexpr double PeakPoints = 230.0 * std::numbers::sqrt2 / 0.015;
// The limit tables' minimum voltage peak of a flicker test.
constexpr int32_t MinimumPeak = 100;
constexpr int Blocks = 120;
// A ring shorter than the test, so that its positions wrap round.
constexpr int32_t RingLength = 400000;

struct Supply {
    const char* name;
    float nominal = 50.0f; // Hz
    int phases = 1;
    double noise = 0.0; // RMS, A/D points
    // Where phase A crosses zero after a sample instant, in samples: 0 puts
    // every crossing of a supply on its nominal frequency on a sample.
    double crossingOffset = 0.0;
    int zero = 0; // the converter's zero, A/D points
    // A gap: from this second on, for so long, the supply is off, and it
    // comes back this many degrees on.
    double gapFrom = 0.0;
    double gapSeconds = 0.0;
    double backDegrees = 0.0;
    // The supply drifts from its nominal frequency to this one (Hz) between
    // seconds 2 and 12; 0: it stays.
    double driftTo = 0.0;
};

void PrintTo(const Supply& s, std::ostream* out) { *out << s.name; }

constexpr double DriftFrom = 2.0;
constexpr double DriftSeconds = 10.0;

// The samples a card delivers of the supply: the voltage of phase p at scan
// position p, scan n being sample number n * phases + p of the converter.
class Card {
public:
    explicit Card(const Supply& supply)
        : s_(supply), rate_(200.0 * supply.nominal), noise_{supply.noise, 20261218}
    {
    }
    double rate() const { return rate_; }

    int16_t sample(int64_t scan, int phase) const
    {
        const double t = double(scan) / rate_;
        const double volts = inGap(t) ? 0.0 : PeakPoints * std::sin(angle(t) - 2.0 * std::numbers::pi * phase / 3.0);
        const double points = std::round(s_.zero + volts + noise_.points(uint64_t(scan * s_.phases + phase)));
        return int16_t(std::clamp(points, -32768.0, 32767.0));
    }

    // The scan position of the crossing of `phase` nearest `scan`, where the
    // supply keeps its nominal frequency: where the phase's angle is a whole
    // number of half turns.
    double crossingNear(double scan, int phase) const
    {
        const double back = afterGap(scan / rate_) ? s_.backDegrees / 360.0 : 0.0;
        const double turns = phase / 3.0 - back;
        const double samplesPerTurn = rate_ / s_.nominal;
        const double halfTurns = std::round(2.0 * ((scan - s_.crossingOffset) / samplesPerTurn - turns));
        return (halfTurns / 2.0 + turns) * samplesPerTurn + s_.crossingOffset;
    }

    bool inGap(double t) const { return s_.gapSeconds > 0.0 && t >= s_.gapFrom && t < s_.gapFrom + s_.gapSeconds; }
    bool afterGap(double t) const { return s_.gapSeconds > 0.0 && t >= s_.gapFrom + s_.gapSeconds; }

private:
    double backRadians() const { return s_.backDegrees * std::numbers::pi / 180.0; }
    // The cycles the supply has made by `t`, its frequency drifting or not.
    double cycles(double t) const
    {
        const double f0 = s_.nominal;
        if (s_.driftTo == 0.0 || t <= DriftFrom)
            return f0 * t;
        const double slope = (s_.driftTo - f0) / DriftSeconds;
        const double ramp = std::min(t, DriftFrom + DriftSeconds) - DriftFrom;
        const double after = std::max(0.0, t - DriftFrom - DriftSeconds);
        return f0 * DriftFrom + f0 * ramp + 0.5 * slope * ramp * ramp + s_.driftTo * after;
    }
    double angle(double t) const
    {
        const double back = afterGap(t) ? backRadians() : 0.0;
        return 2.0 * std::numbers::pi * (cycles(t) - s_.nominal * s_.crossingOffset / rate_) + back;
    }

    Supply s_;
    double rate_;
    sim::ConverterNoise noise_;
};

// One block as the ring cut it: where each phase's began in the card's
// scans, and its samples.
struct Cut {
    std::vector<int64_t> start;
    int32_t scans = 0;
    std::vector<int16_t> data;
};

class FlickerRingNoiseTest : public testing::AcquisitionTest, public ::testing::WithParamInterface<Supply> {
protected:
    // The blocks the ring cuts from reads of a second and a half period, as
    // the pump hands it the card's samples; the card's scans count from 0.
    std::vector<Cut> cutBlocks(const Card& card)
    {
        const Supply& s = GetParam();
        FlickerRing ring(RingLength);
        ring.configure({int16_t(s.phases), s.nominal, float(card.rate()), true, false, MinimumPeak});
        ring.FlickerRingReset = -1;
        const int32_t readScans = (ring.halfPeriod() + 1) * int32_t(std::lround(2.0 * s.nominal));
        std::vector<int16_t> read(std::size_t(readScans) * s.phases);
        std::vector<int16_t> slot(read.size() + 1);
        std::vector<Cut> cuts;
        for (int b = 0; b < Blocks; ++b) {
            for (int32_t n = 0; n < readScans; ++n)
                for (int p = 0; p < s.phases; ++p)
                    read[std::size_t(n * s.phases + p)] = card.sample(int64_t(b) * readScans + n, p);
            const int32_t written = ring.CheckSignalFrequency(read, int32_t(read.size()), slot);
            delivered = int64_t(b + 1) * readScans;
            Cut cut;
            cut.scans = written / s.phases;
            // The card's scan at the ring's position: the latest delivered.
            for (int p = 0; p < s.phases; ++p) {
                const int64_t position = ring.CrossingPos[std::size_t(p)];
                cut.start.push_back(position + (delivered - position) / RingLength * RingLength);
            }
            cut.data.assign(slot.begin(), slot.begin() + written);
            cuts.push_back(std::move(cut));
        }
        return cuts;
    }

    int64_t delivered = 0;
};

TEST_P(FlickerRingNoiseTest, PutsEverySampleInExactlyOneBlock)
{
    const Supply& s = GetParam();
    const Card card(s);
    const std::vector<Cut> cuts = cutBlocks(card);
    const int32_t halfPeriod = 100;
    const int32_t second = int32_t(std::lround(card.rate()));
    for (int p = 0; p < s.phases; ++p) {
        SCOPED_TRACE("phase " + std::to_string(p));
        // The blocks taken one after the other are the card's samples from
        // the first block's start on, each once, none the card had not
        // delivered yet.
        int64_t next = cuts.front().start[std::size_t(p)];
        EXPECT_LT(next, 2 * halfPeriod) << "the first block starts on one of the first crossings";
        for (std::size_t b = 0; b < cuts.size(); ++b) {
            const Cut& cut = cuts[b];
            ASSERT_EQ(cut.start[std::size_t(p)], next) << "block " << b + 1 << " starts where the one before ended";
            ASSERT_LE(next + cut.scans, delivered) << "block " << b + 1;
            int mismatches = 0;
            for (int32_t n = 0; n < cut.scans; ++n)
                mismatches += cut.data[std::size_t(n * s.phases + p)] != card.sample(next + n, p);
            ASSERT_EQ(mismatches, 0) << "block " << b + 1 << " holds the card's samples from its start on";
            next += cut.scans;
        }
    }

    // Each block counts 2 f half periods of one sample more or less, and,
    // while the supply keeps its frequency, starts on crossings of each
    // phase: from its first block on, and from the second block after a gap
    // on, when the count has found the mains again.
    const double gapEnd = (s.gapFrom + s.gapSeconds) * card.rate();
    for (std::size_t b = 0; b < cuts.size(); ++b) {
        SCOPED_TRACE("block " + std::to_string(b + 1));
        EXPECT_GE(cuts[b].scans, second - second / halfPeriod) << "a second long";
        EXPECT_LE(cuts[b].scans, second + second / halfPeriod) << "a second long";
        const int64_t start = cuts[b].start[0];
        const bool drifting = s.driftTo != 0.0 && start >= DriftFrom * card.rate();
        const bool searching = s.gapSeconds > 0.0 && start >= s.gapFrom * card.rate()
                               && (b < 1 || cuts[b - 1].start[0] < gapEnd);
        if (drifting || searching)
            continue;
        for (int p = 0; p < s.phases; ++p) {
            const double crossing = card.crossingNear(double(cuts[b].start[std::size_t(p)]), p);
            EXPECT_NEAR(double(cuts[b].start[std::size_t(p)]), crossing, p == 0 ? 1.5 : 3.5) << "phase " << p;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Supplies, FlickerRingNoiseTest,
    ::testing::Values(
        Supply{.name = "50Hz_1phase_3points_onSamples", .noise = 3.0},
        Supply{.name = "50Hz_1phase_30points_onSamples", .noise = 30.0},
        Supply{.name = "60Hz_1phase_10points_onSamples", .nominal = 60.0f, .noise = 10.0},
        Supply{.name = "50Hz_1phase_30points_betweenSamples", .noise = 30.0, .crossingOffset = 0.37, .zero = -3},
        Supply{.name = "60Hz_3phases_10points_onSamples", .nominal = 60.0f, .phases = 3, .noise = 10.0},
        Supply{.name = "50Hz_3phases_30points_betweenSamples", .phases = 3, .noise = 30.0, .crossingOffset = 0.61},
        Supply{.name = "50Hz_1phase_10points_gapInPhase",
               .noise = 10.0, .crossingOffset = 0.2, .zero = 6, .gapFrom = 20.37, .gapSeconds = 0.52},
        Supply{.name = "50Hz_1phase_30points_gapBackAtAnotherPhase",
               .noise = 30.0, .zero = -9, .gapFrom = 20.81, .gapSeconds = 0.46, .backDegrees = 117.0},
        Supply{.name = "60Hz_3phases_30points_gapBackAtAnotherPhase", .nominal = 60.0f, .phases = 3, .noise = 30.0,
               .crossingOffset = 0.5, .zero = 4, .gapFrom = 15.2, .gapSeconds = 0.9, .backDegrees = -75.0},
        Supply{.name = "50Hz_1phase_3points_drifting1_4PercentLow", .noise = 3.0, .driftTo = 49.3},
        Supply{.name = "50Hz_3phases_10points_drifting3PercentHigh",
               .phases = 3, .noise = 10.0, .crossingOffset = 0.3, .driftTo = 51.5},
        Supply{.name = "60Hz_1phase_30points_drifting3PercentLow", .nominal = 60.0f, .noise = 30.0, .driftTo = 58.2}),
    [](const ::testing::TestParamInfo<Supply>& info) { return std::string(info.param.name); });

} // namespace
} // namespace harlo
