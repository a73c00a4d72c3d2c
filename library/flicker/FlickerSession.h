#pragma once

#include "ChangeFlickerEstimate.h"
#include "FlickerChannels.h"
#include "FlickerSettings.h"
#include "FlickerStatistics.h"
#include "Flickermeter.h"
#include "HalfCycleRms.h"
#include "VoltageAdaptor.h"
#include "VoltageChangeEvaluator.h"

#include <array>
#include <span>
#include <vector>

namespace harlo {

class FlickerDump;

// The block the session frame hands over: its number in the session (the
// block counter after it was counted) and its clock time.
struct FlickerBlock {
    std::int32_t number = 0;
    time_hms clock{};
};

enum class FlickerBlockResult {
    Analysed,
    NoSignal,  // a phase's voltage peak stayed below the settings' minimum
    BadLength, // the block holds no samples, or more than a block may
};

// The flicker analysis of one session: per phase the channel separation, the
// half-cycle RMS values, the reference voltage, the current checks and the
// flicker evaluation (flickermeter, statistics, voltage changes); and the
// replay that rebuilds the chart histories from stored records. All work
// buffers are sized when the session starts.
class FlickerSession {
public:
    // False when the settings do not describe a flicker session this library
    // can analyse (see readFlickerSettings).
    bool start(const harlo_ini& ini, const setup_struct& setup);

    const FlickerSettings& settings() const { return settings_; }

    // One live block of `samples` scans; the voltages in `data` are left with
    // their DC part removed. On NoSignal nothing of the block is kept:
    // `output`, `stats`, `eventWave` and every phase's meter, statistics and
    // references are as they were.
    FlickerBlockResult analyseBlock(std::span<int16_t> data, std::int32_t samples, const FlickerBlock& block,
                                    harlo_output_f& output, harlo_stats_f& stats, event_wave_block& eventWave);

    // One stored record of a file of the given revision (the third word of
    // its version), numbered as its live block was: rebuilds the chart
    // histories from it.
    void replayRecord(const FlickerBlock& block, harlo_output_f& output, harlo_stats_f& stats,
                      int16_t fileRevision);

    // Writes each analysed voltage to `dump` (null: no dump) and, when
    // `changeLines`, the change estimate's lines too.
    void setDump(FlickerDump* dump, bool changeLines);

private:
    struct Phase {
        PhaseChannels channels;
        std::vector<int16_t> voltage; // DC-free counts of the block
        std::vector<int16_t> current; // counts less the channel's zero
        std::vector<double> input;    // the flickermeter input of the block
        ChannelPeak voltagePeak;      // of the block's voltage
        std::array<HalfCycleSums, kMaxHalfCycles> halfCycles{};
        SettlingTotals totals;
        VoltageAdaptor adaptor;
        Flickermeter meter;
        float reference = 0.0f;    // Uref
        float carriedLast = 0.0f;  // the last two half-cycle RMS values of the previous block
        float carriedBeforeLast = 0.0f;
        double meanCurrent = 0.0;  // of the block's half-cycles, A
        double settlingVoltage = 0.0; // U0 of the compensation arrangement
        float frequency = 0.0f;    // Hz, as last measured
    };

    // The phase's voltage and current of the block into its work buffers;
    // false when its voltage peak stays below the minimum (no signal).
    bool extractChannels(int p, std::span<int16_t> data, std::size_t n);
    // The phase's frequency and display windows, from the channels
    // extracted.
    void extractPhase(int p, std::size_t n, harlo_output_f& output);
    void computeHalfCycles(int p, std::size_t n, const FlickerBlock& block, harlo_output_f& output);
    void checkCurrents(int p, harlo_output_f& output);
    std::span<HalfCycleSums> halfCyclesOf(Phase& phase) const;
    // The block's half-cycles of the phase, which both its flickermeter
    // input and its half-cycle values are formed from.
    void sumPhaseHalfCycles(int p, std::size_t n);
    void formInput(int p, std::size_t n, const FlickerBlock& block);
    // The flickermeters of the first `phases` phases over the block's input.
    void runMeters(int phases, const FlickerBlock& block);
    void evaluate(int p, const FlickerBlock& block, harlo_output_f& output, harlo_stats_f& stats);
    void evaluateReplay(int p, const FlickerBlock& block, harlo_output_f& output, harlo_stats_f& stats,
                        int16_t fileRevision);
    void captureEventWave(const FlickerBlock& block, const harlo_output_f& output, harlo_stats_f& stats,
                          event_wave_block& eventWave) const;
    BlockStamp stampOf(const FlickerBlock& block) const;
    float scale(int entry) const { return settings_.channelScale[static_cast<std::size_t>(entry)]; }

    FlickerSettings settings_;
    std::array<Phase, HARLO_PHASES> phases_;
    VoltageChangeEvaluator changes_;
    FlickerStatistics statistics_;
    float largestCurrent_ = 0.0f; // of the inrush test, over every phase and block
    std::size_t blockSamples_ = 0;
    ChangeFlickerEstimate estimate_;
    FlickerDump* dump_ = nullptr;
    bool changeLines_ = false;
};

} // namespace harlo
