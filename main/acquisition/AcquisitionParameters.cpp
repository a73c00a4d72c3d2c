/*
 * Turns a setup, the card code and the calibration's base clock into the numbers the card samples
 * with: channels, scan interval, rate, window, ring and channel list. computeAcquisitionParameters
 * fills them in a fixed order, because later steps read what earlier ones stored: the channel
 * count and window cycles come before the timing, and the timing before the totals, the channel
 * list and the ring. It keeps no state and calls no driver. A setup that cannot be sampled ends in
 * an AcquisitionSetupError.
 */
#include "AcquisitionParameters.h"

#include "CardState.h"
#include "CurrentRanges.h"
#include "WindowLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace harlo {
namespace {

// rounded(x) of the old arithmetic: the nearest integer, halves to even.
double rounded(double x) { return std::nearbyint(x); }

// The setup's freq is an index, not hertz: 0, 1 and 2 stand for these three.
constexpr std::array<float, 3> Frequencies = {50.0f, 60.0f, 400.0f};
constexpr int32_t IntervalScanRing = 65520;

// What the helpers share: f is the nominal frequency and B the base clock, both as double so that
// the divisions below are not done in single precision. The setup is held by reference and must
// outlive the context.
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
    // One current range takes two inputs a phase, so 2 or 6 channels on every card. With cur_chan
    // 0 the count depends on the card, the window and the frequency.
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
        // Flicker windows are chosen in seconds: at 60 Hz the three choices give 60, 60 and 12
        // cycles. Rounding is needed because 0.2 has no exact binary value and the cast alone
        // would cut off a result just below the whole number.
        static constexpr std::array<double, 3> seconds = {1.0, 1.0, 0.2};
        return static_cast<int16_t>(rounded(c.f * seconds[s.cycle_per_buff]));
    }
    switch (s.cycle_per_buff) {
    case 0: return 16;
    case 1: return CyclesPerWindow(s.freq);
    default: return s.other_cycle;
    }
}

// The divisor is kept in 16 bits, so a value outside 1 to 32767 is refused before the cast. A base
// clock too low for the wanted rate arrives here as 0.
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
        // The interval covers a whole scan, so the channel count does not enter. With a base clock
        // of 20000000, an interval of 3125 gives 6400 scans a second, and 16 cycles of 50 Hz then
        // hold 2048 samples a channel.
        p.ScanInterval = si;
        p.SamplesPerWindow = c.B / (c.f * si) * N;
        p.SampleRate = static_cast<float>(c.B / si);
        break;
    }
    case NiDaqIntervalCard: {
        const int16_t si = c.by50() ? 13 : c.byLoad<int16_t>(13, 10);
        const double C = p.ChannelCount;
        p.ScanInterval = si;
        // Here the interval covers one conversion, so the channels share the rate. A base clock of
        // 1000000 with interval 13 and 6 channels leaves about 12820 samples a second for each.
        p.SamplesPerWindow = c.B / (c.f * si) * N / C;
        p.SampleRate = static_cast<float>(c.B / (si * C));
        break;
    }
    case ExacqCard:
    case ExacqThreePhaseCard:
        if (s.shortWindow()) {
            // 6144 samples at 30720 a second last 0.2 s, which is 10 cycles of 50 Hz or 12 of 60
            // Hz.
            p.SamplesPerWindow = 6144;
            p.SampleRate = 30720.0f;
        } else {
            p.SamplesPerWindow = c.byLoad(4096, 2048);
            // 0.32 s and 0.266666 s are the lengths of 16 cycles at 50 Hz and 60 Hz; 4096 samples
            // in 0.32 s make 12800 a second.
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
            // Replaces the count set before, so C must be read after this line; the totals, the
            // ring and the window check use the new count as well.
            p.ChannelCount = c.byLoad<int16_t>(11, 12);
            samplesPerCycle = c.by50() ? 205 : 171;
        } else {
            k = c.by50() ? c.byLoad(4, 3) : c.byLoad(4, 2);
            samplesPerCycle = c.byLoad(256, 128);
        }
        const double C = p.ChannelCount;
        p.AveragingCount = static_cast<int16_t>(k);
        // Each sample is made of k + 1 conversions. Single phase at 50 Hz with 5 channels and k =
        // 4 asks for 256 * 5 * 50 * 5 = 320000 conversions a second, and a base clock of 16000000
        // then gives the interval 50.
        p.ScanInterval = toScanInterval(std::floor(c.B / (samplesPerCycle * C * c.f * (k + 1)) + 0.5));
        // Window and rate are worked out again from the rounded interval, so they tell what the
        // card delivers and not the wanted samples per cycle.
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
    // True only at 60 Hz with a window of one second on three channels, since 50 Hz and 400 Hz
    // never give 60 cycles. The longer interval then brings the rate below 200 samples a cycle.
    const bool slowed = p.WindowCycles == 60 && p.ChannelCount == 3;
    switch (c.family) {
    case NiDaqCard:
    case NiDaqIntervalCard: {
        // With a base clock of 20000000 at 60 Hz the quotient is 1666; slowed, the interval
        // becomes 2083 and the NI-DAQ card takes about 9601 scans a second.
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
        // One second at 200 samples a cycle: 10000 samples at 50 Hz, 12000 at 60 Hz.
        p.SamplesPerWindow = 200 * c.f;
        p.SampleRate = static_cast<float>(200 * c.f);
        break;
    default:
        // The interval covers one conversion here, so the channel count belongs in the divisor.
        p.ScanInterval = toScanInterval(slowed ? std::floor(c.B / (3 * c.f * 200)) + 112
                                               : std::floor(c.B / (C * c.f * 200)));
        p.SamplesPerWindow = c.B / (c.f * p.ScanInterval) * N / C;
        p.SampleRate = static_cast<float>(c.B / (C * p.ScanInterval));
        break;
    }
}

// What a test's scan holds; the voltages-only scan takes the three voltages
// for every load type.
ScanKind scanKind(const AcquisitionSetup& s)
{
    if (s.harmonics())
        return ScanKind::Harmonics;
    return s.singlePhase() && s.inrushOrDmax() ? ScanKind::FlickerWithCurrent : ScanKind::Voltages;
}

// The channels the interval-scanning card must scan, from the highest it
// reaches down to channel 0, for the inputs the analysis reads: it cannot
// pick them. A flicker test reads its voltage and one current position.
int16_t intervalScanReach(const AcquisitionSetup& s, const std::vector<int>& inputs)
{
    const std::size_t phases = s.singlePhase() ? 1 : kScanPhases;
    std::vector<std::size_t> read;
    if (s.harmonics()) {
        for (std::size_t k = 0; k < (s.cur_chan == 0 ? kPhaseInputs : 2) * phases; ++k)
            read.push_back(k);
    } else if (s.singlePhase() && s.inrushOrDmax()) {
        read = {0, std::size_t(flickerCurrentPosition(0, s.cur_chan))};
    } else {
        for (std::size_t k = 0; k < phases; ++k)
            read.push_back(k);
    }
    int highest = 0;
    for (const std::size_t k : read)
        highest = std::max(highest, inputs.at(k));
    // Channel 0 is scanned too, so a highest channel of 5 needs 6 channels.
    return static_cast<int16_t>(highest + 1);
}

// The list of the DATAQ, NI-DAQ and Exacq cards: the channel that the
// channel assignment gives each input of the scan (field n holds input
// n - 1), with the averaging each test asks.
void fillChannelList(const AcquisitionInputs& in, AcquisitionParameters& p)
{
    const AcquisitionSetup& s = in.setup;
    int16_t averaging = 0;
    int16_t count = 0;
    if (s.harmonics()) {
        // The rate formulas count k + 1 conversions a sample for a scan of
        // one range too, so its list asks the card to average them.
        averaging = s.cur_chan == 0 || p.AveragingCount > 0 ? 1 : 0;
        count = p.AveragingCount;
    } else if (s.singlePhase() && s.inrushOrDmax()) {
        averaging = 1;
    }
    for (std::size_t i = 0; i < p.ScanInputs.size(); ++i) {
        // The input number selects the field of the assignment, so the list keeps the order of the
        // analysis whatever channels the inputs are wired to.
        const int16_t channel = in.channelAssignment[std::size_t(p.ScanInputs[i])];
        p.ChannelList[i].words = {channel, 0, 0, 0, 0, 0, averaging, count};
    }
}

int32_t ringSize(const Context& c, const AcquisitionParameters& p)
{
    const double perSecond = double(p.SampleRate) * p.ChannelCount;
    switch (c.family) {
    case NiDaqIntervalCard: return IntervalScanRing;
    case DaqmxCard:
    // Ten pieces of 2 s for flicker or 0.4 s for harmonics. Rounding comes before the
    // multiplication, so the ring is always a multiple of 10: 30720 a second on 4 channels gives
    // 10 * 49152 = 491520.
    case DaqmxFastCard: return 10 * static_cast<int32_t>(rounded(perSecond * (c.setup.flicker() ? 2.0 : 0.4)));
    case ExacqCard:
    case ExacqThreePhaseCard:
        if (c.setup.flicker())
            return static_cast<int32_t>(rounded(perSecond * 2.0));
        // Two windows: the card hands out one half while it fills the other.
        if (c.setup.shortWindow())
            return static_cast<int32_t>(rounded(perSecond * 0.4));
        // 0.64 s is twice 16 cycles of 50 Hz: 12800 samples a second on 4 channels give 32768, two
        // windows of 4096 samples a channel.
        return static_cast<int32_t>(rounded(perSecond * (c.by50() ? 0.64 : 0.533332)));
    default: return DataqRing;
    }
}

// NI-DAQmx cards scan their inputs by number, whatever the channel
// assignment holds.
std::string daqmxList(const AcquisitionInputs& in, const AcquisitionParameters& p)
{
    const auto C = static_cast<std::size_t>(p.ChannelCount);
    // A count that the scan inputs cannot fill keeps the former text instead of reading past their
    // end. A negative count becomes huge in the cast and is caught here too.
    if (C == 0 || C > p.ScanInputs.size())
        return in.previousDaqmxAIChannels;
    std::string text;
    // Two channels with inputs 0 and 1 on a device Dev1 give "Dev1/ai0,Dev1/ai1".
    for (std::size_t i = 0; i < C; ++i)
        text += (text.empty() ? "" : ",") + in.daqmxDevice + "/ai" + std::to_string(p.ScanInputs[i]);
    return text;
}

std::filesystem::path simulationFile(const AcquisitionInputs& in)
{
    const AcquisitionSetup& s = in.setup;
    static constexpr std::array<const char*, 3> frequencies = {"050", "060", "400"};
    // A three-phase flicker test at 60 Hz replays F3060.harlo_simu.
    const std::string name = std::string(s.flicker() ? "F" : "H") + (s.singlePhase() ? "1" : "3")
                             + frequencies[s.freq] + ".harlo_simu";
    return in.simuDataDir / name;
}

} // namespace

void checkWindowFitsRing(int32_t cardCode, const AcquisitionParameters& p)
{
    // Relies on the order of the card codes: those outside this range return unchecked.
    if (cardCode < DataqCard || cardCode > NiDaqIntervalCard)
        return;
    // Multiplied in 64 bits so that a long window cannot overflow: 20000 samples on 12 channels
    // need a ring of 240000.
    if (int64_t(p.WindowSamples) * p.ChannelCount > p.RingSize)
        throw AcquisitionSetupError("A window of " + std::to_string(p.WindowSamples) + " samples on "
                                    + std::to_string(p.ChannelCount)
                                    + " channels does not fit the card's buffer. Choose a shorter window.");
}

int16_t CyclesPerWindow(int16_t freq)
{
    // 10 cycles of 50 Hz and 12 of 60 Hz both last 0.2 s, 20 of 400 Hz last 0.05 s. Another index
    // throws std::out_of_range.
    static constexpr std::array<int16_t, 3> cycles = {10, 12, 20};
    return cycles.at(freq);
}

AcquisitionParameters computeAcquisitionParameters(const AcquisitionInputs& in)
{
    const AcquisitionSetup& s = in.setup;
    // Comes first because freq and cycle_per_buff index tables below without a range check.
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
    p.ScanInputs = scanInputs(scanKind(s), s.cur_chan);
    // Has to stand between the scan inputs, which it reads, and the timing, which divides by the
    // channel count.
    if (c.family == NiDaqIntervalCard)
        p.ChannelCount = std::max(p.ChannelCount, intervalScanReach(s, p.ScanInputs));
    p.PointsPerCode = in.pointsPerCode > 0 ? in.pointsPerCode : int16_t(1);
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
        // The totals count all channels, with the duration in minutes: 10 minutes at 10000 a
        // second on 3 channels are 18000000 samples, and 45 extra seconds raise that to 19350000.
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
