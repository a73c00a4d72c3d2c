#include "AcquisitionParameters.h"

#include "CardState.h"
#include "WindowLayout.h"

#include <cmath>
#include <string>

namespace harlo {
namespace {

// rounded(x) of the old arithmetic: the nearest integer, halves to even.
double rounded(double x) { return std::nearbyint(x); }

constexpr std::array<float, 3> Frequencies = {50.0f, 60.0f, 400.0f};
constexpr int32_t DataqRing = 65532;
constexpr int32_t IntervalScanRing = 65520;

struct Context {
    const AcquisitionSetup& setup;
    int32_t family;
    double f;
    double B;
    bool by50() const { return setup.freq == 0; }
    // The value of a by-load-type pair: single phase, three phase.
    template <typename T>
    T byLoad(T single, T three) const { return setup.singlePhase() ? single : three; }
};

int16_t harmonicsChannelCount(const Context& c)
{
    const AcquisitionSetup& s = c.setup;
    if (s.cur_chan != 0)
        return c.byLoad<int16_t>(2, 6);
    switch (c.family) {
    case NoCard:
    case DataqCard: return c.byLoad<int16_t>(c.by50() ? 5 : 4, 12);
    case NiDaqCard: return c.byLoad<int16_t>(s.shortWindow() ? 3 : 4, 12);
    case NiDaqIntervalCard: return c.by50() ? c.byLoad<int16_t>(6, 12) : c.byLoad<int16_t>(5, 13);
    default: return c.byLoad<int16_t>(s.shortWindow() ? 12 : 4, 12);
    }
}

int16_t windowCycles(const Context& c)
{
    const AcquisitionSetup& s = c.setup;
    if (s.flicker()) {
        static constexpr std::array<double, 3> seconds = {1.0, 1.0, 0.2};
        return static_cast<int16_t>(rounded(c.f * seconds[s.cycle_per_buff]));
    }
    switch (s.cycle_per_buff) {
    case 0: return 16;
    case 1: return CyclesPerWindow(s.freq);
    default: return s.other_cycle;
    }
}

int16_t toScanInterval(double value)
{
    if (value < 1.0 || value > 32767.0)
        throw AcquisitionSetupError("The card's base clock of the calibration gives no usable clock divisor.");
    return static_cast<int16_t>(value);
}

void harmonicsTiming(const Context& c, AcquisitionParameters& p)
{
    const AcquisitionSetup& s = c.setup;
    const double N = p.WindowCycles;
    switch (c.family) {
    case NiDaqCard: {
        const int16_t si = s.shortWindow() ? c.byLoad<int16_t>(488, 1953)
                           : c.by50()      ? c.byLoad<int16_t>(1562, 3125)
                                           : c.byLoad<int16_t>(1302, 2604);
        p.ScanInterval = si;
        p.SamplesPerWindow = c.B / (c.f * si) * N;
        p.SampleRate = static_cast<float>(c.B / si);
        break;
    }
    case NiDaqIntervalCard: {
        const int16_t si = c.by50() ? 13 : c.byLoad<int16_t>(13, 10);
        const double C = p.ChannelCount;
        p.ScanInterval = si;
        p.SamplesPerWindow = c.B / (c.f * si) * N / C;
        p.SampleRate = static_cast<float>(c.B / (si * C));
        break;
    }
    case ExacqCard:
    case ExacqThreePhaseCard:
        if (s.shortWindow()) {
            p.SamplesPerWindow = 6144;
            p.SampleRate = 30720.0f;
        } else {
            p.SamplesPerWindow = c.byLoad(4096, 2048);
            p.SampleRate = static_cast<float>(p.SamplesPerWindow / (c.by50() ? 0.32 : 0.266666));
        }
        break;
    case DaqmxCard:
    case DaqmxFastCard:
        p.SamplesPerWindow = 6144;
        p.SampleRate = 30720.0f;
        break;
    default: { // simulation and DATAQ
        int k = 0;
        double samplesPerCycle = 0;
        if (s.shortWindow()) {
            p.ChannelCount = c.byLoad<int16_t>(11, 12);
            samplesPerCycle = c.by50() ? 205 : 171;
        } else {
            k = c.by50() ? c.byLoad(4, 3) : c.byLoad(4, 2);
            samplesPerCycle = c.byLoad(256, 128);
        }
        const double C = p.ChannelCount;
        p.AveragingCount = static_cast<int16_t>(k);
        p.ScanInterval = toScanInterval(std::floor(c.B / (samplesPerCycle * C * c.f * (k + 1)) + 0.5));
        p.SamplesPerWindow = c.B / (c.f * p.ScanInterval * (k + 1)) * N / C;
        p.SampleRate = static_cast<float>(c.B / ((k + 1) * double(p.ScanInterval) * C));
        break;
    }
    }
}

void flickerTiming(const Context& c, AcquisitionParameters& p)
{
    // The interval-scanning card scans its channels from the count given
    // down to channel 0: the voltages of phases B and C lie beyond them.
    if (c.family == NiDaqIntervalCard && !c.setup.singlePhase())
        throw AcquisitionSetupError("The DAQCard-700 scans only its first channels, one after the other: it cannot "
                                    "reach the voltages of phases B and C that a three-phase flicker test measures.");
    const double N = p.WindowCycles;
    const double C = p.ChannelCount;
    const bool slowed = p.WindowCycles == 60 && p.ChannelCount == 3;
    switch (c.family) {
    case NiDaqCard:
    case NiDaqIntervalCard: {
        p.ScanInterval = toScanInterval(std::floor(c.B / (200 * c.f)) + (slowed ? 417 : 0));
        // The interval-scanning card converts its channels one after the
        // other, so each channel gets a C-th of the conversions.
        const double perChannel = c.family == NiDaqIntervalCard ? C : 1.0;
        p.SamplesPerWindow = c.B / (c.f * p.ScanInterval) * N / perChannel;
        p.SampleRate = static_cast<float>(c.B / (p.ScanInterval * perChannel));
        break;
    }
    case ExacqCard:
    case ExacqThreePhaseCard:
        p.SamplesPerWindow = 10000;
        p.SampleRate = 10000.0f;
        break;
    case DaqmxCard:
    case DaqmxFastCard:
        p.SamplesPerWindow = 200 * c.f;
        p.SampleRate = static_cast<float>(200 * c.f);
        break;
    default:
        p.ScanInterval = toScanInterval(slowed ? std::floor(c.B / (3 * c.f * 200)) + 112
                                               : std::floor(c.B / (C * c.f * 200)));
        p.SamplesPerWindow = c.B / (c.f * p.ScanInterval) * N / C;
        p.SampleRate = static_cast<float>(c.B / (C * p.ScanInterval));
        break;
    }
}

void fillChannelList(const AcquisitionInputs& in, AcquisitionParameters& p)
{
    const AcquisitionSetup& s = in.setup;
    auto F = [&](int n) { return in.channelAssignment[n - 1]; };
    auto entry = [&](int i, int16_t channel, int16_t averaging, int16_t count) {
        p.ChannelList[i].words = {channel, 0, 0, 0, 0, 0, averaging, count};
    };
    if (s.harmonics() && s.cur_chan == 0) {
        for (int i = 0; i < 12; ++i)
            entry(i, F(i + 1), 1, p.AveragingCount);
    } else if (s.harmonics()) {
        // The rate formulas count k + 1 conversions a sample for these cards
        // too, so the list asks the card to average them.
        const int16_t averaging = p.AveragingCount > 0 ? 1 : 0;
        for (int ph = 0; ph < 3; ++ph) {
            entry(2 * ph, F(4 * ph + 1), averaging, p.AveragingCount);
            entry(2 * ph + 1, F(4 * ph + 5 - s.cur_chan), averaging, p.AveragingCount);
        }
    } else if (s.singlePhase() && s.inrushOrDmax()) {
        for (int i = 0; i < 12; ++i)
            entry(i, F(i + 1), 1, 0);
    } else {
        // The three voltages, for every load type.
        for (int ph = 0; ph < 3; ++ph)
            entry(ph, F(4 * ph + 1), 0, 0);
    }
}

int32_t ringSize(const Context& c, const AcquisitionParameters& p)
{
    const double perSecond = double(p.SampleRate) * p.ChannelCount;
    switch (c.family) {
    case NiDaqIntervalCard: return IntervalScanRing;
    case DaqmxCard:
    case DaqmxFastCard: return 10 * static_cast<int32_t>(rounded(perSecond * (c.setup.flicker() ? 2.0 : 0.4)));
    case ExacqCard:
    case ExacqThreePhaseCard:
        if (c.setup.flicker())
            return static_cast<int32_t>(rounded(perSecond * 2.0));
        // Two windows: the card hands out one half while it fills the other.
        if (c.setup.shortWindow())
            return static_cast<int32_t>(rounded(perSecond * 0.4));
        return static_cast<int32_t>(rounded(perSecond * (c.by50() ? 0.64 : 0.533332)));
    default: return DataqRing;
    }
}

std::string daqmxList(const AcquisitionInputs& in, const AcquisitionParameters& p)
{
    const AcquisitionSetup& s = in.setup;
    const std::string& d = in.daqmxDevice;
    auto list = [&](std::initializer_list<int> inputs) {
        std::string text;
        for (int n : inputs)
            text += (text.empty() ? "" : ",") + d + "/ai" + std::to_string(n);
        return text;
    };
    const int C = p.ChannelCount;
    if (C == 12)
        return list({0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9});
    if (C == 3 && (!s.singlePhase() || s.harmonics()))
        return list({0, 4, 8});
    if (s.singlePhase() && s.flicker()) {
        if (C == 1)
            return list({0});
        if (C == 2)
            return list({0, 1});
        if (C == 3)
            return list({0, 3, 2});
    }
    if (s.harmonics() && C == 4)
        return list({0, 3, 2, 1});
    if (s.harmonics() && s.cur_chan != 0) {
        // The voltage and the chosen range of each phase, as the other
        // families scan them.
        const int range = 4 - s.cur_chan;
        if (C == 2)
            return list({0, range});
        if (C == 6)
            return list({0, range, 4, 4 + range, 8, 8 + range});
    }
    return in.previousDaqmxAIChannels;
}

std::filesystem::path simulationFile(const AcquisitionInputs& in)
{
    const AcquisitionSetup& s = in.setup;
    static constexpr std::array<const char*, 3> frequencies = {"050", "060", "400"};
    const std::string name = std::string(s.flicker() ? "F" : "H") + (s.singlePhase() ? "1" : "3")
                             + frequencies[s.freq] + ".harlo_simu";
    return in.simuDataDir / name;
}

} // namespace

void checkWindowFitsRing(int32_t cardCode, const AcquisitionParameters& p)
{
    if (cardCode < DataqCard || cardCode > NiDaqIntervalCard)
        return;
    if (int64_t(p.WindowSamples) * p.ChannelCount > p.RingSize)
        throw AcquisitionSetupError("A window of " + std::to_string(p.WindowSamples) + " samples on "
                                    + std::to_string(p.ChannelCount)
                                    + " channels does not fit the card's buffer. Choose a shorter window.");
}

int16_t CyclesPerWindow(int16_t freq)
{
    static constexpr std::array<int16_t, 3> cycles = {10, 12, 20};
    return cycles.at(freq);
}

AcquisitionParameters computeAcquisitionParameters(const AcquisitionInputs& in)
{
    const AcquisitionSetup& s = in.setup;
    s.validate();
    AcquisitionParameters p;
    p.CardCode = in.cardCode;
    p.NominalFrequency = Frequencies[s.freq];
    p.BaseClock = static_cast<float>(in.baseFreq);
    const Context c {s, in.cardCode, p.NominalFrequency, p.BaseClock};

    if (s.harmonics())
        p.ChannelCount = harmonicsChannelCount(c);
    else
        p.ChannelCount = s.inrushOrDmax() ? 3 : c.byLoad<int16_t>(1, 3);
    p.WindowCycles = windowCycles(c);
    if (s.harmonics())
        harmonicsTiming(c, p);
    else
        flickerTiming(c, p);
    p.WindowSamples = wholeWindowSamples(p.SamplesPerWindow);

    const double rate = double(p.SampleRate) * p.ChannelCount;
    if (s.test_cat == 0) {
        p.ExtraSeconds = 0.0f;
        p.TotalSamples = static_cast<float>(rate * s.duration * 60.0);
    } else {
        p.ExtraSeconds = in.limitsExtraSeconds;
        p.TotalSamples = static_cast<float>((double(s.duration) * 60.0 + p.ExtraSeconds) * rate);
    }
    fillChannelList(in, p);
    p.RingSize = ringSize(c, p);
    checkWindowFitsRing(c.family, p);
    p.DaqmxAIChannels = isDaqmxFamily(c.family) ? daqmxList(in, p) : in.previousDaqmxAIChannels;
    if (c.family == NoCard)
        p.SimulationFile = simulationFile(in);
    return p;
}

} // namespace harlo
