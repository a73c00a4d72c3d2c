#include "BlockPump.h"

#include "AD.h"
#include "AcquisitionMessages.h"
#include "Nearest.h"
#include "AcquisitionTimer.h"
#include "AcquisitionWindow.h"
#include "HeldMessages.h"
#include "NumberText.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <ctime>

namespace harlo {
namespace {

constexpr int GapPanel = 6;
constexpr int BlockCountBox = 0;
constexpr int BlockSpacingBox = 1;
// Blocks still queued at the end are analysed well after their deadline.
constexpr int32_t EndOfTestGraceMs = 60000;

// The tick as the stamps carry it: the 32-bit counter read as signed.
int32_t signedTick(uint32_t tick) { return static_cast<int32_t>(tick); }

} // namespace

int32_t BlockPump::family() const { return ad_.cardCode(); }

bool BlockPump::daqmx() const { return isDaqmxFamily(family()); }

double BlockPump::ringDurationMs() const
{
    const AcquisitionParameters& p = ad_.parameters();
    return p.RingSize / (p.ChannelCount * double(p.SampleRate) * 0.001);
}

void BlockPump::AcquisitionTick(AcquisitionWindow& window)
{
    if (running_)
        return;
    const QScopedValueRollback<bool> running(running_, true);
    run(window);
}

// The read sizes of the NI-DAQmx cards. Harmonics read one window once the
// card holds a little more than the channel count times one; flicker reads
// a second and one half period, from which the ring cuts one second.
void BlockPump::setUpDaqmx()
{
    const AcquisitionParameters& p = ad_.parameters();
    const AcquisitionSetup& s = ad_.setup();
    const int32_t twoF = nearest(2.0 * p.NominalFrequency);
    if (s.harmonics())
        DaqmxExpectedBlocks = float(p.SampleRate) / float(p.SamplesPerWindow) * p.ExtraSeconds + s.duration * 300.0f;
    else
        DaqmxExpectedBlocks = s.duration * 60.0f + 10.0f;
    const int32_t blockLength = ad_.queue.BlockLength;
    if (blockLength > 0 && s.harmonics()) {
        const int32_t k = nearest(blockLength / double(p.ChannelCount * twoF) + 1.0);
        DaqmxReadSize = nearest((twoF + 0.5) * k);
    } else {
        DaqmxReadSize = (ad_.flickerRing.halfPeriod() + 1) * twoF;
    }
    DaqmxWaitThreshold = p.ChannelCount * DaqmxReadSize;
}

BlockPump::Pass BlockPump::poll()
{
    const AcquisitionParameters& p = ad_.parameters();
    const BlockQueue& q = ad_.queue;
    if (family() == NoCard)
        return {q.BlockLength, true};
    const CardPoll status = ad_.sampler().poll();
    int64_t available = status.position - q.ReadPosition;
    if (daqmx()) {
        if (available < 0)
            available += p.WindowSamples;
        return {available, status.position >= DaqmxWaitThreshold};
    }
    if (available < 0)
        available += p.RingSize;
    return {available, isExacqFamily(family()) ? status.ready : available >= q.BlockLength};
}

void BlockPump::run(AcquisitionWindow& window)
{
    BlockQueue& q = ad_.queue;
    ad_.AD_Start();
    ad_.AD_Acquire();
    q.BlockLengthened = 0;
    const std::optional<FirstWindow> first = ad_.Lock_Phase();
    if (!first) {
        abortTest(window, "A/D error: the card delivered no samples. The test is aborted.");
        return;
    }
    if (!first->onCrossing)
        host_.addMonitorLine("No zero crossing on channel 0 in the first block: the first window starts at its "
                             "first sample.");
    q.ReadPosition = first->position;
    setUpDaqmx();
    GapCount = 0;
    previousTick_ = 0;

    int16_t stop = 0;
    while (stop != -1) {
        if (!ad_.sampling()) {
            stop = lastBlocks(window);
            break;
        }
        const Pass pass = poll();
        if (!pass.ready) {
            // Wait a little for the card when there was nothing to analyse.
            const int32_t analysed = q.BlocksProcessed;
            stop = steps_.RunTestStep(0, window);
            if (stop != -1 && q.BlocksProcessed == analysed)
                clock_.sleep(IdlePollMs);
        } else if (q.backlog() >= BlockQueue::Slots) {
            // Every slot holds a block not yet analysed: the card's ring
            // keeps the next one while the sequencer frees a slot.
            stop = steps_.RunTestStep(0, window);
            if (stop != -1 && q.backlog() >= BlockQueue::Slots) {
                abortTest(window, "Block queue overrun: the analysis did not keep up with the acquisition. "
                                  "The test is aborted.");
                stop = -1;
            }
        } else {
            stop = daqmx() ? copyDaqmxBlock(window, pass.available) : copyBlock(window, pass.available);
        }

        const uint32_t sincePrevious = Clock::elapsed(previousTick_, uint32_t(q.BlockTick));
        host_.setMonitorText(BlockSpacingBox, std::to_string(sincePrevious));
        if (countGap(sincePrevious) && stop != -1) {
            abortTest(window, "Gap count exceeded: the card's buffer was not read in time more than "
                                  + std::to_string(MaxGaps) + " times. The test is aborted.");
            stop = -1;
        }
        previousTick_ = uint32_t(q.BlockTick);
    }
}

bool BlockPump::countGap(uint32_t sincePrevious)
{
    const BlockQueue& q = ad_.queue;
    if (family() == NoCard || q.BlockCounter <= 1 || sincePrevious <= ringDurationMs())
        return false;
    host_.addMonitorLine(std::to_string(q.BlockCounter) + " -- " + std::to_string(sincePrevious) + " DLL+DISP "
                         + std::to_string(steps_.DllTime()) + ":" + std::to_string(steps_.DisplayTime()));
    ++GapCount;
    if (GapCount == 1)
        host_.showMonitor();
    host_.setStatusText(GapPanel, "Gap count = " + std::to_string(GapCount));
    return GapCount > MaxGaps;
}

void BlockPump::stampWallClock(QueuedBlock& block)
{
    const std::time_t now = std::chrono::system_clock::to_time_t(clock_.now());
    std::tm local {};
    localtime_r(&now, &local);
    block.hour = static_cast<int16_t>(local.tm_hour);
    block.minute = static_cast<int16_t>(local.tm_min);
    block.second = static_cast<int16_t>(local.tm_sec);
}

void BlockPump::showProgress(AcquisitionWindow& window, float percent)
{
    BlockQueue& q = ad_.queue;
    q.ProgressPercent = std::min(percent, 100.0f);
    window.showProgress(formatNumber(q.ProgressPercent, "#0.00"), q.ProgressPercent);
}

int16_t BlockPump::endOfTest(AcquisitionWindow& window)
{
    ad_.AD_Stop(window);
    return lastBlocks(window);
}

// The card has stopped (at the end of the test, or while the sequencer let
// events run: a Stop, the test window's unload): nothing more is asked of
// it, and the sequencer takes the blocks still queued and ends the run.
int16_t BlockPump::lastBlocks(AcquisitionWindow& window)
{
    window.AD_timer().setEnabled(false);
    ad_.queue.next_tick += EndOfTestGraceMs;
    return steps_.RunTestStep(1, window);
}

int16_t BlockPump::copyBlock(AcquisitionWindow& window, int64_t available)
{
    const AcquisitionParameters& p = ad_.parameters();
    const int16_t C = p.ChannelCount;
    BlockQueue& q = ad_.queue;
    QueuedBlock& slot = q.slot(q.BlockCounter);
    slot.data.assign(std::size_t(q.BlockLength) + 1, 0);
    const uint32_t tick = clock_.tickCount();
    q.BlockTick = signedTick(tick);
    q.next_tick = signedTick(tick + uint32_t(nearest(available / (C * double(p.SampleRate) * 0.001))));
    if (ad_.sampler().copyBlock(slot.data, {q.ReadPosition, q.BlockLength, 0}) < 0) {
        // The recording ended before the test: its partial block is not
        // analysed, and the test ends with what was read.
        host_.addMonitorLine("The recorded sample file ended after " + std::to_string(q.BlockCounter)
                             + " blocks, before the end of the test.");
        return endOfTest(window);
    }
    // A recording loses nothing, however long the analysis took.
    const bool gapped = family() != NoCard && q.BlockCounter > 0
                        && Clock::elapsed(previousTick_, tick) > ringDurationMs();
    slot.time_stamp = gapped ? -q.BlockTick : q.BlockTick;
    slot.samples = nearest(double(q.BlockLength) / C);
    stampWallClock(slot);

    q.ReadPosition += q.BlockLength;
    if (q.ReadPosition >= p.RingSize)
        q.ReadPosition -= p.RingSize;
    q.WindowTarget = double(q.BlockCounter + 2) * p.SamplesPerWindow;
    q.SamplesQueued += q.BlockLength;
    if (q.BlockLengthened == C) {
        q.BlockLength -= C;
        q.BlockLengthened = 0;
    }
    if (q.WindowTarget - (q.BlockLength + q.SamplesQueued) / C > 1.0) {
        q.BlockLength += C;
        q.BlockLengthened = C;
    }
    q.BlocksQueued = static_cast<int32_t>(++q.BlockCounter);
    showProgress(window, p.TotalSamples > 0 ? float(q.SamplesQueued * 100.0 / p.TotalSamples) : 0.0f);

    int16_t stop = 0;
    const bool ended = p.TotalSamples > 0 && q.BlockCounter > p.TotalSamples / p.SamplesPerWindow / C;
    if (ended)
        stop = endOfTest(window);
    host_.setMonitorText(BlockCountBox, std::to_string(q.BlockCounter - 1));
    if (family() == NoCard && !ended) {
        stop = steps_.RunTestStep(0, window);
        events_.pump();
    }
    return stop;
}

int16_t BlockPump::copyDaqmxBlock(AcquisitionWindow& window, int64_t available)
{
    const AcquisitionParameters& p = ad_.parameters();
    const int16_t C = p.ChannelCount;
    BlockQueue& q = ad_.queue;
    QueuedBlock& slot = q.slot(q.BlockCounter);
    slot.data.assign(std::size_t(DaqmxWaitThreshold) + 1, 0);
    const int32_t perChannel = ad_.setup().flicker() ? DaqmxReadSize : p.WindowSamples;
    const int32_t written = ad_.sampler().copyBlock(slot.data, {q.ReadPosition, q.BlockLength, perChannel});
    const uint32_t tick = clock_.tickCount();
    const int32_t perMs = std::max(1, nearest(C * double(p.SampleRate) * 0.001));
    q.BlockTick = signedTick(tick);
    q.next_tick = signedTick(tick + uint32_t(nearest(double(available) / perMs)));
    slot.samples = nearest(double(written) / C);
    stampWallClock(slot);
    slot.time_stamp = q.BlockTick;
    q.SamplesQueued += DaqmxWaitThreshold;
    q.BlocksQueued = static_cast<int32_t>(++q.BlockCounter);
    showProgress(window, DaqmxExpectedBlocks > 0 ? float(q.BlockCounter * 100.0 / DaqmxExpectedBlocks) : 0.0f);
    int16_t stop = 0;
    if (q.BlockCounter >= DaqmxExpectedBlocks)
        stop = endOfTest(window);
    host_.setMonitorText(BlockCountBox, std::to_string(q.BlockCounter - 1));
    return stop;
}

void BlockPump::abortTest(AcquisitionWindow& window, const std::string& message)
{
    window.AD_timer().setEnabled(false);
    ad_.AD_Stop(window);
    // Shown once the aborted test is recorded, its note giving the message:
    // an unattended run ends at a message nobody answers, and a signal may
    // end the program while it is up.
    const HeldMessages held;
    states_.noteStopCause(message);
    showAcquisitionMessage(message, PromptButtons::Ok, PromptIcon::Critical);
    states_.set_test_state("Aborted");
}

} // namespace harlo
