/*
 * Ties a card's signal, session and injected faults to one sample stream. The signal passes
 * through inputs_, which adds the leak, to stream_, which applies lags, coding and noise.
 * analysisOpened() sets the leak and lags for a session, while the fault queries measure time from
 * the stream's start tick.
 */
#include "SimCard.h"

#include "CurrentRanges.h"

#include "ScanSkew.h"
#include "SecondHarmonicLeak.h"

#include <algorithm>

namespace harlo {

// stream_ keeps references to the members inputs_ and coding_, not to the arguments, so both must
// be declared before it; `signal` must not be null.
SimCard::SimCard(const SimCardConfig& config, std::shared_ptr<SignalSource> signal,
                 const ChannelCoding& coding, Clock& clock)
    : config_(config), signal_(std::move(signal)), inputs_(*signal_), coding_(coding), clock_(clock),
      stream_(inputs_, coding_, sim::ConverterNoise{config_.signal.converterNoise, std::uint64_t(config_.serial)})
{
    if (!config_.callLog.empty()) {
        FilePtr file = openSystemFileForWrite(config_.callLog, CreateMode::Append);
        if (!file)
            throw SimCardConfigError("the call log \"" + config_.callLog + "\" cannot be opened");
        calls_.appendTo(std::move(file));
    }
}

void SimCard::analysisOpened(const setup_struct& setup, const harlo_ini& ini)
{
    // Only a harmonics session's positions lag (ScanSkew.h).
    scanInputs_ = setup.test_cat != HARLO_TEST_FLICKER ? scanInputs(ScanKind::Harmonics, setup.cur_chan)
                                                        : std::vector<int>{};
    inputs_.setShare(sim::secondHarmonicLeakShare(config_.trueClock(config_.baseClock), setup, ini));
    if (!config_.sampleAndHold)
        stream_.setLags(sim::scanLagsOfSession(setup, ini));
}

// Searches only the first channelCount inputs: with inputs 0, 1, 4 and a count of 3, channel 4
// gives position 2; with a count of 2 it gives its own number, 4.
int SimCard::programPosition(int channel, int channelCount) const
{
    const auto read = std::min<std::size_t>(scanInputs_.size(), static_cast<std::size_t>(std::max(channelCount, 0)));
    const auto found = std::find(scanInputs_.begin(), scanInputs_.begin() + static_cast<std::ptrdiff_t>(read), channel);
    return found == scanInputs_.begin() + static_cast<std::ptrdiff_t>(read)
               ? channel
               : static_cast<int>(found - scanInputs_.begin());
}

bool SimCard::goneNow() const
{
    if (!gone_ && config_.goneAfterMs && stream_.running() &&
        Clock::elapsed(stream_.startTick(), clock_.tickCount()) >= *config_.goneAfterMs)
        gone_ = true;
    return gone_;
}

std::optional<int32_t> SimCard::injected(std::string_view call) const
{
    // An empty failCall matches no call, so it must be tested before the comparison.
    if (goneNow() || (!config_.failCall.empty() && config_.failCall == call))
        return config_.failStatus;
    return std::nullopt;
}

std::optional<int32_t> SimCard::pollFault()
{
    // A status call that fails of its own says so before the card goes.
    const bool polledFault = config_.pollStatus && stream_.running() &&
                             Clock::elapsed(stream_.startTick(), clock_.tickCount()) >= config_.pollAfterMs;
    // Unlike gone_, this is not kept: the fault ends when the stream stops, and a new start counts
    // pollAfterMs afresh.
    if (polledFault)
        return config_.pollStatus;
    if (goneNow())
        return config_.failStatus;
    return std::nullopt;
}

} // namespace harlo
