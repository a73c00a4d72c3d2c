// The replay side of the session: opening a stored test and reading its
// records one by one.

#include "Session.h"
#include "Wrapping.h"

namespace harlo {

// Both replay methods read through here. The block size and clock in the session state are set
// only after a full read, so at the end of the file or on a failed read they still describe the
// previous record.
template <typename Record>
int32_t Session::readStoredRecord(Record& record)
{
    switch (replayFile_.read(record)) {
    case ReadResult::Record:
        break;
    case ReadResult::End:
        return 1;
    case ReadResult::Truncated:
        return HARLO_E_FILE_ENDS_EARLY;
    case ReadResult::Failed:
        return HARLO_E_BAD_FILE;
    }
    state_->blockSamples = record.input.samples;
    state_->blockClock = time_hms{record.input.hour, record.input.minute, record.input.second};
    return HARLO_OK;
}

int32_t Session::openReplay(harlo_version& version, setup_struct& setup, harlo_ini& ini, const harlo_fn* fn,
                            const harlo_harmonic_var& oh)
{
    // Whatever session was open ends here, even when the open below fails: its held-back blocks
    // are not written and the mode stays Closed.
    beginFreshState();
    if (!fn || !fn->data_file || *fn->data_file == '\0')
        return HARLO_E_CANNOT_OPEN;
    switch (replayFile_.open(fn->data_file)) {
    case FileStatus::Ok: break;
    case FileStatus::CannotOpen: return HARLO_E_CANNOT_OPEN;
    default: return HARLO_E_BAD_FILE;
    }
    const FileHeader& header = replayFile_.header();
    // Checked before the caller's structures are filled, so a missing analysis leaves them as they
    // were. Settings refused by startAnalyses further down come too late for that.
    if (!analysisBuilt(replayFile_.kind() == RecordKind::Flicker)) {
        replayFile_.close();
        return HARLO_E_NOT_BUILT;
    }
    version = header.version;
    setup = header.setup;
    ini = header.ini;

    // Must come before startAnalyses, which picks the analysis by the flickerSession flag set
    // here.
    takeSettings(header, oh);
    state_->fileVersion = header.version;
    // A code of 3 writes nothing during a replay, since terminate flushes the rings only in Live
    // mode.
    state_->recordSaveMode = header.ini.save_code;
    // A stored test whose settings cannot be analysed is a bad file.
    if (const int32_t refused = startAnalyses(); refused != HARLO_OK) {
        closeQuietly();
        return refused == HARLO_E_BAD_SETTINGS ? HARLO_E_BAD_FILE : refused;
    }
    mode_ = Mode::Replay;
    return HARLO_OK;
}

int32_t Session::replayHarmonics(harlo_input& input, harlo_output& output, harlo_stats& stats, harlo_waves& waves,
                                 history_struct* history, harlo_harmonic_var& oh, harlo_flicker_var& of)
{
    if (mode_ != Mode::Replay || state_->flickerSession)
        return HARLO_E_NO_SESSION;
    SessionState& s = *state_;
    // Read into a copy, so that a record cut short changes nothing; an old
    // file's shorter output record leaves the rest of the caller's as it was.
    auto record = std::make_unique<HarmonicsRecord>(HarmonicsRecord{input, output, oh, s.voltageWave, s.currentWave});
    if (const int32_t result = readStoredRecord(*record); result != HARLO_OK)
        return result;
    input = record->input;
    output = record->output;
    oh = record->var;
    s.voltageWave = record->voltage_wave;
    s.currentWave = record->current_wave;
    // The offset loses its fraction before it is added: window 10 with an offset of 7.5 windows
    // gives block 17.
    s.blockCount = wrapAdd(output.window_no, static_cast<int16_t>(s.params.offset_windows));

    harmonics_->replayRecord(s, output, history, oh, of);
    stats = s.stats;
    waves = s.waves;
    return 0;
}

int32_t Session::replayFlicker(harlo_input& input, harlo_output_f& output, harlo_stats_f& stats,
                               harlo_flicker_var& of)
{
    if (mode_ != Mode::Replay || !state_->flickerSession)
        return HARLO_E_NO_SESSION;
    SessionState& s = *state_;
    auto record = std::make_unique<FlickerRecord>(FlickerRecord{input, output, of, s.eventWave});
    if (const int32_t result = readStoredRecord(*record); result != HARLO_OK)
        return result;
    input = record->input;
    output = record->output;
    of = record->var;
    // Reverses the subtraction made in flickerBlock: with 5 settling blocks, block 12 was stored
    // as window 7, and 7 + 5 gives 12 again.
    s.blockCount = wrapAdd(output.window_no, s.params.settle_blocks);
    // Without an event in this record, the wave of the latest event stays in the state and in the
    // statistics handed back.
    if (output.event_flag == 1) {
        s.eventWave = record->event_wave;
        for (int k = 0; k < 400; ++k)
            s.statsF.event_wave[k] = s.eventWave.samples[k] * s.eventWave.scale;
    }

    flicker_->replayRecord(s, output);
    stats = s.statsF;
    return 0;
}

} // namespace harlo
