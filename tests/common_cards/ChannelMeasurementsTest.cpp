/*
 * Runs ChannelMeasurements against simulated cards whose signal is a known function, so the
 * expected offset, RMS and chart series can be worked out by hand. Each test walks a table of card
 * families and hands a lambda to the fixture's measure(), which builds the card, the access and
 * the measurements afresh and returns the lambda's result. The chart and the beeper live in the
 * fixture and outlast one measurement, so a test that counts beeps must reset the counter between
 * cases.
 */
#include "ChannelMeasurements.h"

#include "CardsTesting.h"

#include <numeric>

namespace harlo {
namespace {

using testing::cardConfig;
using testing::pointSignal;
using testing::PointVolts;

class RecordingChart final : public ChartSink {
public:
    // The values are copied because the span only borrows them. Assigning instead of appending
    // means the series holds the latest measurement alone.
    void setSeries(std::span<const float> volts) override { series.assign(volts.begin(), volts.end()); }
    std::vector<float> series;
};

class CountingBeeper final : public Beeper {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

struct Family {
    const char* name;
    SimCardConfig config;
    int32_t code;
    double rate; // points a second
};

Family dataq() { return {"DATAQ", cardConfig(SimFamily::Dataq), DataqCard, 32000.0}; }
Family nie() { return {"NI-E", cardConfig(SimFamily::NiDaq, 39), NiDaqCard, 32000.0}; }
Family exacq() { return {"Exacq", cardConfig(SimFamily::Exacq, 4), ExacqCard, 30720.0}; }
Family daqmx() { return {"NI-DAQmx", cardConfig(SimFamily::Daqmx), DaqmxCard, 30721.0}; }
Family card700()
{
    SimCardConfig config = cardConfig(SimFamily::NiDaq, 39);
    // With a divisor of 31 a sample falls every 31 ticks of this 1 MHz clock. One channel gets
    // every fourth sample, so its points are 4 x 31 = 124 ticks apart, about 8064.5 a second.
    config.baseClock = 1000000.0;
    return {"DAQCard-700", config, NiDaqIntervalCard, 1000000.0 / 124.0};
}

class ChannelMeasurementsTest : public testing::CardsTest {
protected:
    // Measures channel 1 of the family's card carrying `signal`.
    template <typename Measure>
    auto measure(const Family& family, std::shared_ptr<SignalSource> signal, Measure how)
    {
        SimulatedCards cards = simulated(family.config, std::move(signal));
        CardDrivers drivers = cards.drivers;
        // Starts from a fresh card so that nothing an earlier case set carries over into this one.
        card = ServiceCard {};
        card.CardCode = family.code;
        card.ExacqBoard = 1;
        card.DaqmxDevice = "Dev1";
        card.SamplesPerBuffer = 32000;
        card.ClockDivisor = family.code == DataqCard ? 500 : family.code == NiDaqIntervalCard ? 31 : 625;
        CardAccess access(drivers, card, clock);
        ChannelMeasurements measurements(access, chart, beeper);
        // The measurements and the access die on return, so the lambda must hand back a value and
        // keep no reference to them.
        return how(measurements);
    }

    ServiceCard card;
    RecordingChart chart;
    CountingBeeper beeper;
};

TEST_F(ChannelMeasurementsTest, TheDcOffsetIsTheMeanPointWithHalvesToEven)
{
    const auto constant = [](double point) { return [point](int64_t) { return point; }; };
    // Even points are -2 and odd ones -3, so the mean is -2.5. Halves to even gives -2, where
    // rounding away from zero would give -3.
    const auto alternating = [](int64_t k) { return k % 2 ? -3.0 : -2.0; };
    struct Case {
        Family family;
        std::function<double(int64_t)> point;
        int16_t offset;
    };
    // On Exacq and NI-DAQmx cards the mean is over their own block: over
    // 32000 points it would be -96.
    const Case cases[] = {
        {dataq(), constant(-3), -3},  {dataq(), alternating, -2},  {nie(), alternating, -2},
        {exacq(), alternating, -2},   {exacq(), constant(-100), -100}, {daqmx(), constant(-100), -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.name);
        const int16_t offset = measure(c.family, pointSignal(c.family.rate, c.point),
                                       [](ChannelMeasurements& m) { return m.MeasureDcOffset(1); });
        EXPECT_EQ(offset, c.offset);
    }
}

TEST_F(ChannelMeasurementsTest, TheRmsIncludesTheOffsetAndAChannelWithoutCrossingsBeeps)
{
    const auto volts = [](double dc, double peak) {
        return std::make_shared<testing::FunctionSignal>(
            [=](int, double t) { return dc + peak * std::sin(2 * M_PI * 50 * t); });
    };
    struct Case {
        Family family;
        std::shared_ptr<SignalSource> signal;
        double rms;
        int beeps;
    };
    // A sine adds half its squared peak to the squared offset. For Exacq that is 0.5 x 0.5 + 2 / 2
    // = 1.25, hence the root of 1.25. Its peak of 1.41 exceeds the offset of 0.5, so it still
    // crosses zero and stays silent.
    const Case cases[] = {
        {dataq(), volts(1.0, 0.0), 1.0, 1},
        {daqmx(), volts(1.0, 0.0), 1.0, 1},
        {dataq(), volts(0.0, 0.0), 0.0, 1},
        {dataq(), volts(0.0, 2.0 * std::sqrt(2.0)), 2.0, 0},
        {exacq(), volts(0.5, std::sqrt(2.0)), std::sqrt(1.25), 0},
        // A quarter of the buffer is the picked channel's: over all of it 0.75.
        {card700(), volts(1.5, 0.0), 1.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.name);
        beeper.beeps = 0;
        const double rms = measure(c.family, c.signal, [](ChannelMeasurements& m) { return m.MeasureRms(1); });
        EXPECT_NEAR(rms, c.rms, 1e-3);
        EXPECT_EQ(beeper.beeps, c.beeps);
    }
}

TEST_F(ChannelMeasurementsTest, TheChartGetsEverySixteenthPointOfTheFirstHalfOrEveryFourthOfAPick)
{
    // Point k of channel 1 is k (counted by the card's own rate).
    const auto ramp = [](int64_t k) { return double(k % 32000); };
    struct Case {
        Family family;
        bool entireBuffer;
        int step;
    };
    // The chart takes 1000 values each time. A step of 16 covers 16000 of 32000 points; on the
    // DAQCard-700 the pick leaves 8000 points, and a step of 4 covers 4000 of them.
    const Case cases[] = {{dataq(), true, 16}, {dataq(), false, 1}, {card700(), true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family.name) + (c.entireBuffer ? " entire" : ""));
        measure(c.family, pointSignal(c.family.rate, ramp), [&](ChannelMeasurements& m) {
            m.EntireBuffer = c.entireBuffer;
            return m.MeasureDcOffset(1);
        });
        ASSERT_EQ(chart.series.size(), 1000u);
        for (std::size_t i = 1; i < chart.series.size(); ++i) {
            // Dividing by PointVolts turns volts back into points, and rounding removes the float
            // error before the exact comparison.
            const long step = std::lround((chart.series[i] - chart.series[i - 1]) / PointVolts);
            ASSERT_EQ((step + 32000) % 32000, c.step) << i; // the ramp starts again after 32000
        }
    }
}

} // namespace
} // namespace harlo
