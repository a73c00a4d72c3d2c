#pragma once

// The analysis's records for the charts and readouts, written field by field
// at the byte offsets of their layouts, so that what they show is checked
// against values placed by hand, never against what the code produced.

#include "harlo_zarnl.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace harlo::testing {

template <class T, class Record>
void put(Record& record, std::size_t offset, T value)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    std::memcpy(reinterpret_cast<char*>(&record) + offset, &value, sizeof value);
}

template <class T, class Record>
T get(const Record& record, std::size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + offset, sizeof value);
    return value;
}

// harlo_stats: per phase the measured values at 8 + 8224p (peak current
// third), the highest peak current at +588; the display sets at
// 24680 + 8024p.
namespace stats {
inline std::size_t phase(int p) { return 8 + 8224 * std::size_t(p); }
inline std::size_t display(int p) { return 24680 + 8024 * std::size_t(p); }
constexpr std::size_t PeakCurrent = 8;
constexpr std::size_t HighestPeak = 588;
constexpr std::size_t TwoCycleSet = 0;
constexpr std::size_t PeakSet = 3072;
constexpr std::size_t CurrentHarmonics = 6144;
constexpr std::size_t VoltageHarmonics = 6744;
constexpr std::size_t HighestCurrent = 7144;
constexpr std::size_t HighestVoltage = 7624;
} // namespace stats

// Fields of a phase block, from stats::phase(p): the nine measured values
// (frequency, V, Ipk, Irms, Ifund, CF, kVA, kW, PF), the source quality and
// window result codes, the worst harmonics of the window, the waveform
// class, the records of the test's highest harmonics (window, h, m, s,
// order, percent, state), the time-over record and the largest kW so far.
namespace block {
constexpr std::size_t Frequency = 0;
constexpr std::size_t Vrms = 4;
constexpr std::size_t Ipeak = 8;
constexpr std::size_t Irms = 12;
constexpr std::size_t Ifund = 16;
constexpr std::size_t CrestFactor = 20;
constexpr std::size_t KVA = 24;
constexpr std::size_t KW = 28;
constexpr std::size_t PowerFactor = 32;
constexpr std::size_t SourceQuality = 476;
constexpr std::size_t WindowResult = 478;
constexpr std::size_t WorstVOrder = 480;
constexpr std::size_t WorstVPct = 484;
constexpr std::size_t WorstVState = 488;
constexpr std::size_t WorstIOrder = 490;
constexpr std::size_t WorstIPct = 492;
constexpr std::size_t WorstIState = 496;
constexpr std::size_t AverageOrder = 498;
constexpr std::size_t AveragePct = 500;
constexpr std::size_t AverageState = 504;
constexpr std::size_t WaveformClass = 506;
constexpr std::size_t OutsideEnvelope = 508;
constexpr std::size_t HighestV = 512;
constexpr std::size_t HighestI = 532;
constexpr std::size_t TimeOver = 552;
constexpr std::size_t PeakWindow = 572;
constexpr std::size_t LargestKW = 3344;
} // namespace block

// A record of the test's highest harmonic or time over the limit.
inline void putHighest(harlo_stats& record, int phase, std::size_t at, int32_t window, int16_t hour,
                       int16_t minute, int16_t second, int16_t order, float pct, int16_t state)
{
    const std::size_t base = stats::phase(phase) + at;
    put(record, base, window);
    put(record, base + 4, hour);
    put(record, base + 6, minute);
    put(record, base + 8, second);
    put(record, base + 10, order);
    put(record, base + 12, pct);
    put(record, base + 16, state);
}

// harlo_output: the last source and current failures (window, h, m, s,
// phase), the within-10 % and rated-values flags, the Class C alternative
// result per phase.
namespace output {
constexpr std::size_t LastSourceFail = 4556;
constexpr std::size_t LastCurrentFail = 4572;
constexpr std::size_t Within10Percent = 4588;
constexpr std::size_t RatedInUse = 4590;
inline std::size_t classCAlternative(int p) { return 4892 + 4 * std::size_t(p); }
} // namespace output

// harlo_harmonic_var: the window verdict and the average condition per
// phase, and phase A's 200 % mode.
namespace harmonicVar {
inline std::size_t verdict(int p) { return 160 + 52 * std::size_t(p); }
inline std::size_t condition(int p) { return 480 + 52 * std::size_t(p); }
constexpr std::size_t Mode200 = 488;
} // namespace harmonicVar

inline void putDisplay(harlo_stats& record, int phase, std::size_t set, int index, float value)
{
    put(record, stats::display(phase) + set + 4 * std::size_t(index), value);
}
inline float displayValue(const harlo_stats& record, int phase, std::size_t set, int index)
{
    return get<float>(record, stats::display(phase) + set + 4 * std::size_t(index));
}

// harlo_waves: the single-window waveforms, the three-phase sets and the
// window number of the latest trend entry.
namespace waves {
constexpr std::size_t FailedCurrent = 0;
constexpr std::size_t AbnormalVoltage = 1024;
constexpr std::size_t Currents = 2048;
constexpr std::size_t Voltages = 5120;
constexpr std::size_t LatestWindow = 8192;
} // namespace waves

// history_struct: window number, time, and per phase at 12 + 636p nine
// values, then 50 harmonic currents, the first and the second limit line.
namespace history {
inline std::size_t phase(int p) { return 12 + 636 * std::size_t(p); }
constexpr std::size_t Values = 0;
constexpr std::size_t Current = 36;
constexpr std::size_t Limit = 236;
constexpr std::size_t SecondLimit = 436;
} // namespace history

inline history_struct historyEntry(int32_t window, int16_t hour, int16_t minute, int16_t second)
{
    history_struct entry{};
    put(entry, 0, window);
    put(entry, 4, hour);
    put(entry, 6, minute);
    put(entry, 8, second);
    return entry;
}

inline void putHistory(history_struct& entry, int phase, std::size_t series, int index, float value)
{
    put(entry, history::phase(phase) + series + 4 * std::size_t(index), value);
}

// setup_struct and harlo_ini fields the charts read.
namespace setup {
constexpr std::size_t TestCategory = 0;
constexpr std::size_t TestClass = 2;
constexpr std::size_t CFixed = 4;
constexpr std::size_t DFixed = 6;
constexpr std::size_t Frequency = 18;
constexpr std::size_t Voltage = 20;
constexpr std::size_t OtherVoltage = 24;
constexpr std::size_t LoadType = 30;
constexpr std::size_t Interharmonics = 1320;
constexpr std::size_t WindowCycles = 1322;
} // namespace setup
namespace ini {
constexpr std::size_t ClassCode = 82;
constexpr std::size_t Dimmer = 84;
constexpr std::size_t LoadType = 94;
constexpr std::size_t OffsetFlag = 176;
inline std::size_t misc(int k) { return 1012 + 4 * std::size_t(k); }
constexpr std::size_t SampleRate = 1220;
constexpr std::size_t WindowSamples = 1224;
constexpr std::size_t NominalVoltage = 1228;
inline std::size_t fixedValue1(int p) { return 1236 + 4 * std::size_t(p); }
} // namespace ini

// harlo_output_f: frequencies, each phase's half-cycle RMS values, the test
// result, the per-phase flicker blocks at 9248 + 1332p, and the inrush,
// dmax-step and T-max fields.
namespace output_f {
constexpr std::size_t Window = 0;
inline std::size_t frequency(int p) { return 4 + 4 * std::size_t(p); }
inline std::size_t halfCycleRms(int p, int k) { return 24 + 488 * std::size_t(p) + 4 * std::size_t(k); }
constexpr std::size_t TestResult = 9232;
inline std::size_t phase(int p) { return 9248 + 1332 * std::size_t(p); }
constexpr std::size_t RmsLow = 0;
constexpr std::size_t RmsHigh = 4;
constexpr std::size_t DevLow = 40;
constexpr std::size_t DevHigh = 44;
constexpr std::size_t HighDmax = 120;
constexpr std::size_t HighDt = 156;
constexpr std::size_t HighDc = 192;
constexpr std::size_t Dmax = 228;
constexpr std::size_t Dc = 264;
constexpr std::size_t PstCount = 300;
constexpr std::size_t Pst = 304;
constexpr std::size_t HighPst = 324;
constexpr std::size_t PltCount = 328;
constexpr std::size_t Plt = 332;
constexpr std::size_t HighPlt = 352;
constexpr std::size_t InstantPst = 356;
constexpr std::size_t DtCurve = 360;
constexpr std::size_t DevCurve = 840;
constexpr std::size_t WindowStatus = 1320;
constexpr std::size_t WindowRms = 1328;
inline std::size_t inrushCurrent(int p) { return 13244 + 4 * std::size_t(p); }
inline std::size_t inrushResult(int p) { return 13256 + 2 * std::size_t(p); }
constexpr std::size_t DmaxStep = 13266;
inline std::size_t tmaxMs(int p) { return 13384 + 2 * std::size_t(p); }
inline std::size_t tmaxResult(int p) { return 13390 + 2 * std::size_t(p); }
} // namespace output_f

// harlo_stats_f: the waveforms, per phase at 6400 + 10224p the window rings
// and the Pst and Plt lists, their times of day, the limits and the count
// of windows in the rings.
namespace stats_f {
constexpr std::size_t Waveforms = 0;
constexpr std::size_t AbnormalWave = 4800;
inline std::size_t phase(int p) { return 6400 + 10224 * std::size_t(p); }
constexpr std::size_t DmaxRing = 0;
constexpr std::size_t DcRing = 2400;
constexpr std::size_t InstantPstRing = 4800;
constexpr std::size_t RmsRing = 7200;
constexpr std::size_t PstList = 9600;
constexpr std::size_t PltList = 10176;
constexpr std::size_t RingTimes = 37072;
constexpr std::size_t PstTimes = 40672;
constexpr std::size_t PltTimes = 41536;
constexpr std::size_t DtLimit = 41608;
constexpr std::size_t DmaxLimit = 41612;
constexpr std::size_t DcLimit = 41616;
constexpr std::size_t PstLimit = 41620;
constexpr std::size_t PltLimit = 41624;
constexpr std::size_t TargetVoltage = 41628;
constexpr std::size_t RingCount = 41632;
} // namespace stats_f

inline void putPhaseValue(harlo_stats_f& record, int phase, std::size_t series, int index, float value)
{
    put(record, stats_f::phase(phase) + series + 4 * std::size_t(index), value);
}
inline void putTime(harlo_stats_f& record, std::size_t times, int index, int16_t hour, int16_t minute, int16_t second)
{
    const std::size_t at = times + 6 * std::size_t(index);
    put(record, at, hour);
    put(record, at + 2, minute);
    put(record, at + 4, second);
}
inline void putFlicker(harlo_output_f& record, int phase, std::size_t field, float value)
{
    put(record, output_f::phase(phase) + field, value);
}

} // namespace harlo::testing
