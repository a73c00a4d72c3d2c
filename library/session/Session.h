#pragma once

#include "Clock.h"
#include "DataFile.h"
#include "FlickerAnalysis.h"
#include "HarmonicsAnalysis.h"
#include "RawRecorder.h"
#include "RecordRing.h"
#include "SessionState.h"
#include "SimulationSource.h"

#include <cstdint>
#include <memory>

namespace harlo {

// One analysis session of the library: a live test (analysed, or recorded
// raw), or the replay of a stored test. The exports of the library work on
// one instance; tests may make their own. Results are those of the exports.
class Session {
public:
    enum class Mode { Closed, Live, RawRecording, Replay };

    // Uses the given clock for the block deadlines, or Clock::instance().
    explicit Session(Clock* clock = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    int32_t initialise(const harlo_version& version, const setup_struct& setup, const harlo_ini& ini,
                       const harlo_fn* fn, const harlo_harmonic_var& oh);
    int32_t terminate();
    int32_t setHistorySize(int32_t size);

    int32_t harmonicsBlock(int16_t* data, harlo_input& input, harlo_output& output, harlo_stats& stats,
                           harlo_waves& waves, history_struct* history, int32_t nextTick, harlo_harmonic_var& oh,
                           harlo_flicker_var& of);
    int32_t flickerBlock(int16_t* data, harlo_input& input, harlo_output_f& output, harlo_stats_f& stats,
                         int32_t nextTick, harlo_flicker_var& of);

    int32_t openReplay(harlo_version& version, setup_struct& setup, harlo_ini& ini, const harlo_fn* fn,
                       const harlo_harmonic_var& oh);
    int32_t replayHarmonics(harlo_input& input, harlo_output& output, harlo_stats& stats, harlo_waves& waves,
                            history_struct* history, harlo_harmonic_var& oh, harlo_flicker_var& of);
    int32_t replayFlicker(harlo_input& input, harlo_output_f& output, harlo_stats_f& stats, harlo_flicker_var& of);
    int32_t history(const index_group& group, float* series, time_hms* times, int16_t labelCode, int32_t& points,
                    int16_t& stopCode);

    SimulationSource& simulation() { return simulation_; }

    // The analyses of this build are installed by the constructor; tests may
    // put their own in place (null: not built).
    void setHarmonicsAnalysis(std::unique_ptr<HarmonicsAnalysis> analysis) { harmonics_ = std::move(analysis); }
    void setFlickerAnalysis(std::unique_ptr<FlickerAnalysis> analysis) { flicker_ = std::move(analysis); }

    Mode mode() const { return mode_; }
    // The tick of the latest sync of the live test's data file.
    uint32_t dataFileSyncedAt() const { return dataFileSyncedAt_; }
    const SessionState& state() const { return *state_; }
    const RecordRing<HarmonicsRecord>& harmonicsRing() const { return harmonicsRing_; }

private:
    void closeQuietly();
    void beginFreshState();
    bool analysisBuilt(bool flicker) const;
    void takeSettings(const FileHeader& header, const harlo_harmonic_var& oh);
    int32_t startAnalyses();
    void resetResultTables();
    int32_t startRawRecording(const FileHeader& header, const harlo_fn* fn);
    int32_t recordRaw(const int16_t* data, const harlo_input& input);
    void startBlock(harlo_input& input);
    void resetFirstHarmonicsBlock(harlo_output& output, harlo_harmonic_var& oh);
    Clock& clock() const { return clock_ ? *clock_ : Clock::instance(); }
    bool inTime(int32_t nextTick);
    FileStatus syncDataFileWhenDue();
    // HARLO_OK with the record read in full; 1 at the end of the file;
    // HARLO_E_FILE_ENDS_EARLY when it ends inside the record;
    // HARLO_E_BAD_FILE.
    template <typename Record>
    int32_t readStoredRecord(Record& record);
    // Stores the block whose record is in its ring slot, and writes what the
    // ring lets go of.
    template <typename Record>
    int32_t finishBlock(RecordRing<Record>& ring, bool failsNow, bool failedBefore, int32_t nextTick);

    Clock* clock_;
    Mode mode_ = Mode::Closed;
    std::unique_ptr<SessionState> state_;
    std::unique_ptr<HarmonicsAnalysis> harmonics_;
    std::unique_ptr<FlickerAnalysis> flicker_;
    DataFileWriter dataFile_;
    DataFileReader replayFile_;
    RawRecorder raw_;
    SimulationSource simulation_;
    RecordRing<HarmonicsRecord> harmonicsRing_;
    RecordRing<FlickerRecord> flickerRing_;
    uint32_t dataFileSyncedAt_ = 0;
};

} // namespace harlo
