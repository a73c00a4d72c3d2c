#include "Session.h"

#include "Deadline.h"
#include "FileHeader.h"
#include "FlickerStatistics.h"
#include "WindowLayout.h"
#include "Wrapping.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace harlo {
namespace {

// Far above any card's window; keeps the sample count of a block within the
// bounds every buffer is sized for.
constexpr int32_t kMaxBlockSamples = 1000000;

// The result of a block without signal.
constexpr int32_t kNoSignal = -1;

// Each stored record reaches the kernel at once; the disk gets the live
// test's data file this often, so that a power cut loses no more than
// these last seconds, without a disk wait on every block.
constexpr uint32_t kDataFileSyncMs = 2000;

int32_t resultOf(FileStatus status)
{
    switch (status) {
    case FileStatus::Ok: return HARLO_OK;
    case FileStatus::CannotOpen: return HARLO_E_CANNOT_OPEN;
    case FileStatus::WriteFailed: return HARLO_E_WRITE_FAILED;
    case FileStatus::Truncated:
    case FileStatus::Invalid:
    case FileStatus::ReadFailed: return HARLO_E_BAD_FILE;
    }
    return HARLO_E_INTERNAL;
}

bool hasName(const char* name) { return name != nullptr && *name != '\0'; }

bool measuresFixedValues(int16_t classCode)
{
    return classCode == HARLO_CLASS_C_MEASURING_FIXED || classCode == HARLO_CLASS_D_MEASURING_FIXED;
}

template <std::size_t N>
void resetStatisticsEntries(harlo_stats_entry (&entries)[N], float minimum)
{
    for (harlo_stats_entry& entry : entries) {
        entry = harlo_stats_entry{};
        entry.min_value = minimum;
    }
}

} // namespace

Session::Session(Clock* clock)
    : clock_(clock),
      state_(std::make_unique<SessionState>()),
      harmonics_(makeHarmonicsAnalysis()),
      flicker_(makeFlickerAnalysis())
{
}

Session::~Session() { terminate(); }

void Session::closeQuietly()
{
    // A session replaced without its end keeps nothing open; what it held
    // back in its ring is not written, as its end was never called.
    dataFile_.close();
    raw_.finish();
    replayFile_.close();
    state_->dump.close();
    mode_ = Mode::Closed;
}

void Session::beginFreshState()
{
    closeQuietly();
    auto fresh = std::make_unique<SessionState>();
    // The trend history's size is set apart from the sessions.
    fresh->histSize = state_->histSize;
    fresh->histCount = state_->histCount;
    state_ = std::move(fresh);
}

bool Session::analysisBuilt(bool flicker) const
{
    return flicker ? flicker_ != nullptr : harmonics_ != nullptr;
}

void Session::takeSettings(const FileHeader& header, const harlo_harmonic_var& oh)
{
    SessionState& s = *state_;
    s.ini = header.ini;
    s.setup = header.setup;
    s.voltagePage = oh.voltage_page;
    s.limitTableValue = oh.limit_table_value;
    s.flickerSession = recordKind(header.setup) == RecordKind::Flicker;
    s.highestPhase = s.ini.load_type > 0 ? 2 : 0;
    s.windowsInFilter = windowsInFilterTime(s.setup, s.ini);
    s.params = deriveSessionParameters(s.ini, s.flickerSession, s.windowsInFilter);
    s.filterWindows = static_cast<int16_t>(std::ceil(s.windowsInFilter));
    s.totalWindows = totalWindows(s.setup, s.ini);
    s.totalWindowsWithOffset = s.totalWindows;
    if (!s.flickerSession)
        s.totalWindowsWithOffset += static_cast<int16_t>(s.params.offset_windows);
}

int32_t Session::startAnalyses()
{
    const int32_t result =
        state_->flickerSession ? flicker_->startSession(*state_) : harmonics_->startSession(*state_);
    if (result != HARLO_OK)
        return result;
    resetResultTables();
    return HARLO_OK;
}

void Session::resetResultTables()
{
    SessionState& s = *state_;
    s.stats.test_verdict = 0;
    s.stats.voltage_failed = 0;
    std::fill(std::begin(s.waves.current_wave), std::end(s.waves.current_wave), 0.0f);
    std::fill(std::begin(s.waves.voltage_wave), std::end(s.waves.voltage_wave), 0.0f);
    for (harlo_stats_phase& phase : s.stats.phase) {
        resetStatisticsEntries(phase.harmonic_stats, 100000.0f);
        resetStatisticsEntries(phase.value_stats, 1000000.0f);
    }
    if (s.flickerSession)
        flicker_->resetResultTables(s);
    else
        harmonics_->resetResultTables(s);
}

int32_t Session::initialise(const harlo_version& version, const setup_struct& setup, const harlo_ini& ini,
                            const harlo_fn* fn, const harlo_harmonic_var& oh)
{
    beginFreshState();
    const FileHeader header{version, setup, ini};
    if (!findHeaderProblem(header).empty())
        return HARLO_E_BAD_SETTINGS;
    if (ini.save_code == 4)
        return startRawRecording(header, fn);
    const bool flicker = recordKind(setup) == RecordKind::Flicker;
    if (!analysisBuilt(flicker))
        return HARLO_E_NOT_BUILT;

    takeSettings(header, oh);
    SessionState& s = *state_;
    const DiagnosticSwitches switches = readDiagnosticSwitches();
    s.flickerLinesEnabled = switches.flickerLinesEnabled;
    if (switches.dumpEnabled)
        s.dump.open(flicker ? DumpFile::Family::Flicker : DumpFile::Family::VoltageCurrent);
    s.timebaseCode = timebaseCode(setup.cal.BaseFreq);
    s.waveformOnly = measuresFixedValues(ini.class_code) ? 1 : 0;
    s.recordSaveMode = s.waveformOnly ? 0 : ini.save_code;
    // The analysis may refuse the settings; no data file is made for them.
    if (const int32_t result = startAnalyses(); result != HARLO_OK) {
        closeQuietly();
        return result;
    }

    if (s.recordSaveMode == 3) {
        const int32_t result =
            fn && hasName(fn->data_file) ? resultOf(dataFile_.create(fn->data_file, header)) : HARLO_E_CANNOT_OPEN;
        if (result != HARLO_OK) {
            closeQuietly();
            return result;
        }
        dataFileSyncedAt_ = clock().tickCount();
    }
    const int32_t saveDelay = flicker ? s.params.settle_blocks : 3;
    const int32_t severityPeriod = flicker ? kBlocksPerPstPeriod : 0;
    harmonicsRing_.start(SaveDecision(s.params, s.totalWindows, saveDelay, severityPeriod));
    flickerRing_.start(SaveDecision(s.params, s.totalWindows, saveDelay, severityPeriod));
    mode_ = Mode::Live;
    return HARLO_OK;
}

int32_t Session::startRawRecording(const FileHeader& header, const harlo_fn* fn)
{
    state_->ini = header.ini;
    state_->setup = header.setup;
    if (!fn || !hasName(fn->raw_file))
        return HARLO_E_CANNOT_OPEN;
    const int32_t result = resultOf(raw_.start(fn->raw_file, header));
    if (result != HARLO_OK) {
        closeQuietly();
        return result;
    }
    mode_ = Mode::RawRecording;
    return HARLO_OK;
}

int32_t Session::terminate()
{
    FileStatus status = FileStatus::Ok;
    if (mode_ == Mode::Live && state_->recordSaveMode == 3) {
        status = state_->flickerSession ? flickerRing_.flush(state_->blockCount, &dataFile_)
                                        : harmonicsRing_.flush(state_->blockCount, &dataFile_);
    }
    const FileStatus closed = dataFile_.close();
    const FileStatus recorded = raw_.finish();
    replayFile_.close();
    simulation_.close();
    state_->dump.close();
    mode_ = Mode::Closed;
    for (FileStatus step : {status, closed, recorded})
        if (step != FileStatus::Ok)
            return resultOf(step);
    return HARLO_OK;
}

int32_t Session::setHistorySize(int32_t size)
{
    if (size < 0)
        return HARLO_E_BAD_ARGUMENT;
    state_->histSize = size;
    state_->histCount = 0;
    return HARLO_OK;
}

int32_t Session::recordRaw(const int16_t* data, const harlo_input& input)
{
    if (input.samples < 1 || input.samples > kMaxBlockSamples)
        return HARLO_E_BAD_BLOCK;
    const auto count = static_cast<std::size_t>(input.samples) * static_cast<std::size_t>(state_->ini.channels);
    const FileStatus status = raw_.append(std::span<const int16_t>(data, count));
    return status == FileStatus::Ok ? raw_.blockCount() : resultOf(status);
}

void Session::startBlock(harlo_input& input)
{
    SessionState& s = *state_;
    s.blockSamples = input.samples;
    s.blockClock = time_hms{input.hour, input.minute, input.second};
    if (s.blockCount == 0)
        s.firstTimeStamp = input.time_stamp;
    // What a stamp of 0 or less means is not settled; it is kept apart from
    // the relative stamps of the other blocks as the recorders expect.
    input.time_stamp = input.time_stamp > 0 ? wrapSubtract(input.time_stamp, s.firstTimeStamp)
                                            : wrapAdd(input.time_stamp, s.firstTimeStamp);
    s.blockCount += 1;
}

void Session::resetFirstHarmonicsBlock(harlo_output& output, harlo_harmonic_var& oh)
{
    output.last_v_fail.block = 0;
    output.last_i_fail.block = 0;
    std::fill(std::begin(output.phase_a_averages), std::end(output.phase_a_averages), 0.0f);
    std::fill(std::begin(output.pohc), std::end(output.pohc), 0.0f);
    std::fill(std::begin(output.pohl), std::end(output.pohl), 0.0f);
    output.reserved1 = 0;
    oh.comp_flag_a = oh.comp_flag_b = oh.comp_flag_c = 0.0f;
    harmonics_->firstBlock(*state_);
}

bool Session::inTime(int32_t nextTick)
{
    return blockInTime(state_->ini, nextTick, clock());
}

FileStatus Session::syncDataFileWhenDue()
{
    const uint32_t now = clock().tickCount();
    if (Clock::elapsed(dataFileSyncedAt_, now) < kDataFileSyncMs)
        return FileStatus::Ok;
    dataFileSyncedAt_ = now;
    return dataFile_.sync();
}

template <typename Record>
int32_t Session::finishBlock(RecordRing<Record>& ring, bool failsNow, bool failedBefore, int32_t nextTick)
{
    SessionState& s = *state_;
    // A late block keeps its number and its record like any other: it has
    // been analysed and counts once, so the data file holds every window the
    // statistics hold. Its result only tells the caller it came late.
    const bool keepsFile = s.recordSaveMode == 3;
    if (const FileStatus written = ring.store(s.blockCount, failsNow, failedBefore, keepsFile ? &dataFile_ : nullptr);
        written != FileStatus::Ok)
        return resultOf(written);
    const int32_t timely = inTime(nextTick) ? 1 : 0;
    if (const FileStatus synced = keepsFile ? syncDataFileWhenDue() : FileStatus::Ok; synced != FileStatus::Ok)
        return resultOf(synced);
    return timely;
}

int32_t Session::harmonicsBlock(int16_t* data, harlo_input& input, harlo_output& output, harlo_stats& stats,
                                harlo_waves& waves, history_struct* history, int32_t nextTick,
                                harlo_harmonic_var& oh, harlo_flicker_var& of)
{
    if (mode_ == Mode::RawRecording)
        return recordRaw(data, input);
    if (mode_ != Mode::Live || state_->flickerSession)
        return HARLO_E_NO_SESSION;
    // A harmonics block holds at least one analysis window.
    if (input.samples < wholeWindowSamples(state_->ini.window_samples) || input.samples > kMaxBlockSamples)
        return HARLO_E_BAD_BLOCK;
    SessionState& s = *state_;
    // A block without supply is no window of the test, as a flicker block
    // without signal is none: it is refused before anything of it is
    // counted or kept, so that the test's records and its data file end
    // with its last window that had a supply.
    if (!harmonics_->blockHasSupply(s, data, input.samples))
        return kNoSignal;
    if (s.blockCount == 0)
        resetFirstHarmonicsBlock(output, oh);
    startBlock(input);
    harmonics_->analyseBlock(s, data, output, history, oh, of);
    stats = s.stats;
    waves = s.waves;
    // The windows after an analysed one, late or not, are no longer the
    // test's first.
    s.ini.offset_flag = 1;

    const int16_t code = output.failure_code;
    const bool currentFails = code == HARLO_FAIL_CURRENT || code == HARLO_FAIL_BOTH;
    // The record is made in its ring slot rather than copied there.
    HarmonicsRecord& record = harmonicsRing_.slotOfBlock(s.blockCount);
    record.input = input;
    record.output = output;
    record.var = oh;
    record.voltage_wave = s.voltageWave;
    record.current_wave = s.currentWave;
    return finishBlock(harmonicsRing_, currentFails, output.last_i_fail.block > 0, nextTick);
}

int32_t Session::flickerBlock(int16_t* data, harlo_input& input, harlo_output_f& output, harlo_stats_f& stats,
                              int32_t nextTick, harlo_flicker_var& of)
{
    if (mode_ == Mode::RawRecording)
        return recordRaw(data, input);
    if (mode_ != Mode::Live || !state_->flickerSession)
        return HARLO_E_NO_SESSION;
    if (input.samples < 1 || input.samples > kMaxBlockSamples)
        return HARLO_E_BAD_BLOCK;
    SessionState& s = *state_;
    const harlo_input given = input;
    const int32_t shownWindow = output.window_no;
    startBlock(input);
    output.window_no = wrapSubtract(s.blockCount, s.params.settle_blocks);
    if (const int32_t analysed = flicker_->analyseBlock(s, data, output); analysed != 1) {
        // A block without signal is no window of the test: it takes no
        // number and leaves the caller's records as they were, so that they
        // and the records held back for the data file are the test's last
        // windows when it ends here.
        s.blockCount -= 1;
        input = given;
        output.window_no = shownWindow;
        return analysed;
    }
    stats = s.statsF;

    FlickerRecord& record = flickerRing_.slotOfBlock(s.blockCount);
    record.input = input;
    record.output = output;
    record.var = of;
    record.event_wave = s.eventWave;
    return finishBlock(flickerRing_, output.event_flag > 0, output.event_block > 0, nextTick);
}

int32_t Session::history(const index_group& group, float* series, time_hms* times, int16_t labelCode,
                         int32_t& points, int16_t& stopCode)
{
    if (!harmonics_)
        return HARLO_E_NOT_BUILT;
    return harmonics_->history(*state_, group, series, times, labelCode, points, stopCode);
}

} // namespace harlo
