/*
 * Connects the session's state to the flicker evaluation, which a FlickerSession carries out. Each
 * call picks the fields it needs from the state, passes them on and translates the outcome into
 * the session's result codes. A small adapter lets the evaluation write its intermediate lines
 * into the session's dump file without knowing that file. The evaluation must be started before a
 * block is analysed, because the block's size depends on the channel count in its settings.
 */
#include "FlickerAnalysis.h"

#include "FlickerDump.h"
#include "FlickerSession.h"

#include <algorithm>
#include <string>

namespace harlo {
namespace {

// The session's dump file, as the flicker analysis writes to it.
class SessionFlickerDump final : public FlickerDump {
public:
    // Keeps a pointer without owning the file. It must be called before any of the writing
    // methods, which use the pointer unchecked.
    void bind(DumpFile& file) { file_ = &file; }

    void voltageSamples(int phase, float scale, std::span<const int16_t> samples) override
    {
        file_->writeSamples(phaseLabel(phase, 'V'), scale, samples);
    }
    void text(std::string_view text) override { file_->write(text); }
    void fixed(double value, int width, int precision) override
    {
        // The string is a member so that its storage can serve again for the next number.
        number_.clear();
        appendFixed(number_, value, width, precision);
        file_->write(number_);
    }
    void integer(long long value, int width) override
    {
        number_.clear();
        appendInteger(number_, value, width);
        file_->write(number_);
    }

private:
    DumpFile* file_ = nullptr;
    std::string number_;
};

class SessionFlicker final : public FlickerAnalysis {
public:
    int32_t startSession(SessionState& state) override
    {
        return flicker_.start(state.ini, state.setup) ? HARLO_OK : HARLO_E_BAD_SETTINGS;
    }

    // The flicker results lie in the statistics block, which every session
    // starts empty.
    void resetResultTables(SessionState&) override {}

    int32_t analyseBlock(SessionState& state, int16_t* data, harlo_output_f& output) override
    {
        // The dump file belongs to the session state, which each session
        // makes anew.
        dump_.bind(state.dump);
        // Without an open dump file the evaluation gets null instead of the adapter.
        flicker_.setDump(state.dump.isOpen() ? &dump_ : nullptr, state.flickerLinesEnabled);
        // A negative sample count becomes 0 here, as it would otherwise turn into a huge unsigned
        // size. The span counts single values, not scans: 4000 scans of 4 channels make 16000. The
        // evaluation still gets the original count.
        const std::size_t scans = static_cast<std::size_t>(std::max(state.blockSamples, 0));
        const std::span<int16_t> block(data, scans * static_cast<std::size_t>(flicker_.settings().channels));
        switch (flicker_.analyseBlock(block, state.blockSamples, FlickerBlock{state.blockCount, state.blockClock},
                                      output, state.statsF, state.eventWave)) {
        case FlickerBlockResult::Analysed:
            return 1;
        case FlickerBlockResult::NoSignal:
            return -1;
        case FlickerBlockResult::BadLength:
            // Leaves the switch for the error code below, which also answers any result not listed
            // here.
            break;
        }
        return HARLO_E_BAD_BLOCK;
    }

    void replayRecord(SessionState& state, harlo_output_f& output) override
    {
        // The file's revision goes along, as the record comes from a stored file.
        flicker_.replayRecord(FlickerBlock{state.blockCount, state.blockClock}, output, state.statsF,
                              state.fileVersion.revision);
    }

private:
    FlickerSession flicker_;
    SessionFlickerDump dump_;
};

} // namespace

std::unique_ptr<FlickerAnalysis> makeFlickerAnalysis()
{
    return std::make_unique<SessionFlicker>();
}

} // namespace harlo
