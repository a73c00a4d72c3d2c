#pragma once

#include "CallLog.h"
#include "ChannelCoding.h"
#include "Clock.h"
#include "LeakingInputs.h"
#include "SampleStream.h"
#include "SimCardConfig.h"
#include "harlo_zarnl.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace harlo {

// What the simulated cards of all four families share: the configuration,
// the signal at the inputs and its coding, the clock that paces sampling, the
// log of every driver call, the level of the impedance relay line (line 2 of
// digital port 0), the injected faults, the leak of the voltages'
// fundamental into their second harmonic and the lag of the scan positions
// of a card without a sample-and-hold circuit.
class SimCard {
public:
    SimCard(const SimCardConfig& config, std::shared_ptr<SignalSource> signal, const ChannelCoding& coding,
            Clock& clock);
    virtual ~SimCard() = default;

    const SimCardConfig& config() const { return config_; }
    const CallLog& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    void keepCalls(bool keep) { calls_.keepEntries(keep); }
    // 1 when the relay line is driven high.
    int relayLine() const { return relayLine_; }
    const ChannelCoding& coding() const { return coding_; }

    // The analysis session that the card's samples go to from now on. A card
    // whose base clock is not the 20 MHz one leaks into the second harmonic
    // of its voltages in every session whose analysis takes that leak out
    // (SecondHarmonicLeak.h), by the session's share; on a card without a
    // sample-and-hold circuit the readings of the current positions lag the
    // voltage's by what the session's analysis corrects the power factor for
    // (ScanSkew.h). The driver calls do not tell a single-phase test from a
    // three-phase one, nor the analysis's window, so the program that runs
    // the card on its simulated bench tells it. Until then the card leaks
    // nothing and reads every position of a scan at one moment.
    void analysisOpened(const setup_struct& setup, const harlo_ini& ini);

protected:
    template <typename... Args>
    void log(std::string_view call, const Args&... args)
    {
        calls_.add(call, args...);
    }
    // The status the configuration injects into this call, if any: every
    // call fails once the card has gone.
    std::optional<int32_t> injected(std::string_view call) const;
    // The status an injected poll fault gives now, if any.
    std::optional<int32_t> pollFault();
    // Every family drives the relay of the reference network from line 2 of
    // its digital port 0.
    static constexpr int RelayPort = 0;
    static constexpr int RelayLine = 2;
    void setRelayLine(bool high) { relayLine_ = high ? 1 : 0; }
    // The position at which the program puts a channel of a scan that the
    // card delivers in an order of its own, by the inputs of the session's
    // scan: the channel's own number until a session says otherwise.
    int programPosition(int channel, int channelCount) const;
    Clock& clock() { return clock_; }
    SampleStream& stream() { return stream_; }
    uint64_t catchUp()
    {
        inputs_.refresh();
        return stream_.catchUp(clock_.tickCount());
    }

private:
    // Whether the card has gone (faults.gone_after_ms): from then on for good.
    bool goneNow() const;

    SimCardConfig config_;
    std::shared_ptr<SignalSource> signal_;
    LeakingInputs inputs_; // the signal as the card converts it
    ChannelCoding coding_;
    Clock& clock_;
    SampleStream stream_;
    CallLog calls_;
    int relayLine_ = 0;
    std::vector<int> scanInputs_; // of the session opened last
    mutable bool gone_ = false;
};

} // namespace harlo
