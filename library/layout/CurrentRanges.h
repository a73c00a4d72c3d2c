#pragma once

#include <string_view>
#include <vector>

namespace harlo {

// The current ranges of a phase, as the setup, the calibration and the
// analysis number them: range 1, the low range, is the finest (the fewest
// amperes a point), range 3, the high range, the coarsest. Every part of the
// system that names an input, scans it or decodes it takes it from here, on
// every card family.
inline constexpr int kLowRange = 1;
inline constexpr int kMiddleRange = 2;
inline constexpr int kHighRange = 3;
// A phase's inputs: its voltage, then its three current ranges.
inline constexpr int kPhaseInputs = 4;
inline constexpr int kScanPhases = 3;
// The inputs of the three phases; the calibration's channels after them
// are spare.
inline constexpr int kPhaseChannels = kScanPhases * kPhaseInputs;

// The range that a setup's current-range choice (cur_chan) or a
// calibration's external current transformer (ExternalCT) names: 1 low,
// 2 middle, 3 high. 0 for all three ranges or the internal transformer, and
// for a value that names no range.
constexpr int namedRange(int choice) { return choice >= kLowRange && choice <= kHighRange ? choice : 0; }

// The input that carries range r of phase p. A phase's inputs follow its
// voltage from the coarsest to the finest, as the calibration program asks
// them for 25 to 35 A, 8 to 20 A and 2 to 5 A: input 4p + 1 is the high
// range, 4p + 3 the low one. The calibration record's channels, the default
// channel assignment and the NI-DAQmx inputs ai<n> all number them so.
constexpr int rangeInput(int phase, int range) { return kPhaseInputs * phase + kPhaseInputs - range; }

// The range an input carries; 0 for a phase's voltage and for a spare
// channel.
constexpr int inputRange(int input)
{
    const int slot = input % kPhaseInputs;
    return input < 0 || input >= kPhaseChannels || slot == 0 ? 0 : kPhaseInputs - slot;
}

// Where the analysis finds a range's calibration: a setup's calibration
// copy, and the analysis settings made from it, hold phase p's voltage at 4p
// and its range r at 4p + r, the order in which an all-range scan delivers
// them.
constexpr int rangeCalibration(int phase, int range) { return kPhaseInputs * phase + range; }

// The calibration record's channel that a channel of the copy takes: a
// range's input; a voltage and a spare channel keep their own number. The
// low and high ranges so change places (record channels 1 and 3, 5 and 7,
// 9 and 11), on every card family.
constexpr int recordChannelOfCopy(int copyChannel)
{
    const int range = inputRange(copyChannel);
    if (range == 0)
        return copyChannel;
    return rangeInput(copyChannel / kPhaseInputs, copyChannel % kPhaseInputs);
}

// What a test's scan holds: a harmonics test's voltages and currents; a
// single-phase flicker test's voltage and currents (the inrush and 24 x dmax
// tests, which read the current); any other flicker test's voltages.
enum class ScanKind { Harmonics, FlickerWithCurrent, Voltages };

// The inputs that a scan delivers, position by position, as the analysis
// reads them, for three phases (a single phase takes the first of them):
// - harmonics, all ranges (cur_chan 0): each phase's voltage, then its
//   ranges 1, 2 and 3; one range: each phase's voltage, then that range;
// - flicker with the current: the voltage, the range the setup names (range
//   1 with all ranges), the middle range (the low range when the middle one
//   is named), the phase's last range, then the other phases as a harmonics
//   scan of all ranges holds them, so that the current the flicker analysis
//   reads lies where it reads it (flickerCurrentPosition) and no input
//   comes twice;
// - voltages: the three phases' voltages;
// each followed by the phase inputs it leaves out, in their order, for a
// card that scans more positions than the analysis reads: every list holds
// each of the 12 phase inputs once.
std::vector<int> scanInputs(ScanKind kind, int curChan);

// The range a flicker test reads a phase's current on: the middle one with
// all ranges, else the one named; and the scan position it reads it at:
// 4p + 2 with all ranges, 2p + 1 with one.
constexpr int flickerCurrentRange(int curChan) { return curChan == 0 ? kMiddleRange : namedRange(curChan); }
constexpr int flickerCurrentPosition(int phase, int curChan)
{
    return curChan == 0 ? kPhaseInputs * phase + kMiddleRange : 2 * phase + 1;
}

// The word by which the captions name a range: "low", "mid" or "high";
// empty for a number that names none.
std::string_view rangeWord(int range);

} // namespace harlo
