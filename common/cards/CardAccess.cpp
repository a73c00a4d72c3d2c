/*
 * Runs continuous sampling on the driver that card_.CardCode selects: start() sets the card going,
 * read() waits for a block and leaves it in SampleBuffer, and stop() or release() ends it. NI-DAQ,
 * Exacq and NI-DAQmx points pass through staging_, which their start functions size, so a read
 * needs its own start first. The waits share waitUntil, where a missing driver and an expired
 * time-out both end in timedOut(). Values found while starting, such as the task handle and the
 * point multiplier, stay in the shared ServiceCard for the later read and stop.
 */
#include "CardAccess.h"

#include "CardMessages.h"
#include "CardTable.h"
#include "CardWord.h"
#include "DaqmxCheck.h"
#include "DriverUnavailable.h"
#include "ExacqBoards.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace harlo {
namespace {

// The fixed Exacq and NI-DAQmx blocks fit within this; an n given to the DATAQ and NI-DAQ reads
// must not exceed it.
constexpr std::size_t SampleBufferPoints = 65532;
// 61440 points; the figure both sizes the ring's memory and is told to the driver, so the two must
// stay equal.
constexpr int32_t ExacqRingPoints = 2 * CardAccess::ExacqBlock;
constexpr uint32_t NiSettleMs = 1000;
constexpr int16_t RelayPort = 0;
constexpr int16_t RelayLine = 2;
constexpr double DaqmxRange = 5.0;

int16_t toPoint(double value)
{
    // Clamping comes before the cast because a double outside the 16-bit range has no defined
    // conversion: 32768 becomes 32767.
    return static_cast<int16_t>(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
}

// Halves go to the even neighbour: 8190 / 4 = 2047.5 gives 2048, 8186 / 4 = 2046.5 gives 2046.
int32_t roundedQuarter(int32_t count) { return static_cast<int32_t>(std::nearbyint(count / 4.0)); }

} // namespace

CardAccess::CardAccess(CardDrivers& drivers, ServiceCard& card, Clock& clock, CardAccessVariant variant)
    : SampleBuffer(SampleBufferPoints), drivers_(drivers), card_(card), clock_(clock), variant_(variant),
      exacqRing_(ExacqRingPoints), daqmxVolts_(2 * DaqmxBlock)
{
}

// Half of the card's buffer, not of the block being read; readTwoParts compares the two to choose
// between one wait and two.
int16_t CardAccess::half() const { return static_cast<int16_t>(std::nearbyint(card_.SamplesPerBuffer / 2.0)); }

void CardAccess::StartDataq(int16_t channel, int32_t n)
{
    Dataq& dataq = *drivers_.dataq;
    dataq.di_open();
    // The driver takes a 16-bit count, so n must not exceed 32767.
    dataq.di_buffer_alloc(0, static_cast<int16_t>(n));
    dataq.di_list_length(1, 0);
    DataqChannelList list {};
    list[0].words[0] = channel;
    dataq.di_inlist(list);
    dataq.di_burst_rate(static_cast<uint16_t>(card_.ClockDivisor));
    dataq.di_start_scan();
}

void CardAccess::setUpNiDaq(int32_t n)
{
    NiDaq& nidaq = *drivers_.nidaq;
    // The driver goes on filling this memory after the scan has started, so staging_ must not be
    // resized until DAQ_Clear.
    staging_.assign(static_cast<std::size_t>(n), 0);
    card_.NiDevice = 1;
    // The driver overwrites this with the device's code. The table has no entry for 1, so if it
    // stays, PointMultiplier stays too.
    int16_t type = 1;
    nidaq.Init_DA_Brds(card_.NiDevice, type);
    // The tuning tool detects nothing: the device's own type tells whether
    // its points count 12 or 16 bits.
    if (const std::optional<DeviceFamily> family = familyOfDeviceType(type))
        card_.PointMultiplier = family->multiplier;
    nidaq.DIG_Line_Config(card_.NiDevice, RelayPort, RelayLine, 1);
}

void CardAccess::StartNiE(int16_t channel, int32_t n)
{
    NiDaq& nidaq = *drivers_.nidaq;
    setUpNiDaq(n);
    if (variant_ == CardAccessVariant::Calibration)
        clock_.sleep(NiSettleMs);
    nidaq.AI_Configure(card_.NiDevice, -1, 1, 10, 0, 0);
    // Double-buffered mode makes the scan start over at the front of staging_ when it is full, the
    // wrap that readTwoParts waits for.
    nidaq.DAQ_DB_Config(card_.NiDevice, 1);
    const std::array<int16_t, 1> channels {channel};
    const std::array<int16_t, 1> gains {1};
    nidaq.SCAN_Setup(card_.NiDevice, 1, channels, gains);
    nidaq.SCAN_Start(card_.NiDevice, staging_, n, -3, static_cast<uint16_t>(card_.ClockDivisor), -3, 0);
}

void CardAccess::StartDaqCard700(int16_t last, int32_t n)
{
    NiDaq& nidaq = *drivers_.nidaq;
    setUpNiDaq(n);
    nidaq.AI_Configure(card_.NiDevice, -1, 1, 10, 0, 0);
    nidaq.DAQ_DB_Config(card_.NiDevice, 1);
    // The driver wants a channel count, so last = 3 passes 4. n counts the points of all channels
    // together, which leaves each of four channels n / 4.
    nidaq.Lab_ISCAN_Start(card_.NiDevice, static_cast<int16_t>(last + 1), 1, staging_, n, 1,
                          static_cast<uint16_t>(card_.ClockDivisor), 0);
}

void CardAccess::startExacqForTuning()
{
    Exacq& exacq = *drivers_.exacq;
    // The file is checked before the first driver call. Either failure here ends the program
    // instead of running into the read time-out.
    if (!exacqDriverInstalled())
        endAfterCardMessage(NoExacqBoardMessage);
    card_.ExacqBoard = findExacqBoard(exacq);
    if (card_.ExacqBoard < 0)
        endAfterCardMessage(NoExacqBoardMessage);
    exacq.XDA_Board_Init(card_.ExacqBoard, 0);
    ExacqBoardInfo info;
    exacq.XDA_Board_GetInfo(card_.ExacqBoard, info, static_cast<int32_t>(info.bytes.size()));
    exacq.XDA_Board_Init(card_.ExacqBoard, 0);
}

void CardAccess::StartExacq(int16_t channel)
{
    Exacq& exacq = *drivers_.exacq;
    // Measurements take the number of points from BufferSamples on this family, since the block
    // length does not follow the n given to start().
    card_.BufferSamples = ExacqBlock;
    staging_.assign(ExacqBlock, 0);
    if (variant_ == CardAccessVariant::Tuning)
        startExacqForTuning();
    // Read only now, because the tuning set-up above may just have found the board.
    const int16_t b = card_.ExacqBoard;
    if (variant_ == CardAccessVariant::Calibration) {
        exacq.XDA_Board_Init(b, 0);
        exacq.XDA_Dout_Config(b, RelayPort, -1, 0);
        exacq.XDA_Dout_Write(b, RelayPort, RelayLine, 0);
    }
    exacq.XDA_Ain_SetParm(b, 1, 4, 2.0);
    exacq.XDA_Ain_SetBufferSA(b, ExacqRingPoints, exacqRing_);
    const std::array<int32_t, 1> sequence {channel};
    const std::array<double, 1> ranges {5.0};
    exacq.XDA_Ain_SetSequence(b, 1, sequence, ranges);
    double actual = 0.0;
    exacq.XDA_Ain_SetClock(b, double(ExacqBlock), actual);
    exacq.XDA_Ain_SetScanRate(b, 0.0, actual);
    exacq.XDA_Ain_Start(b, 1, ExacqRingPoints);
}

void CardAccess::StartDaqmx(int16_t channel)
{
    Daqmx& daqmx = *drivers_.daqmx;
    card_.BufferSamples = DaqmxBlock;
    staging_.assign(DaqmxBlock, 0);
    card_.DaqmxChannel = card_.DaqmxDevice + "/ai" + std::to_string(channel);
    // Creating a task overwrites the handle, so a task still held must be cleared first or it
    // could no longer be reached.
    daqmx_clear_task(daqmx, card_.DaqmxTask);
    daqmx_check(daqmx, daqmx.DAQmxCreateTask("", card_.DaqmxTask));
    daqmx_check(daqmx, daqmx.DAQmxCreateAIVoltageChan(card_.DaqmxTask, card_.DaqmxChannel, "",
                                                      Daqmx::TerminalReferencedSingleEnded, -DaqmxRange,
                                                      DaqmxRange, Daqmx::UnitsVolts, ""));
    // At 30721 points a second, a block of DaqmxBlock points is one second of signal.
    daqmx_check(daqmx, daqmx.DAQmxCfgSampClkTiming(card_.DaqmxTask, "OnboardClock", double(DaqmxBlock),
                                                   Daqmx::EdgeRising, Daqmx::ContinuousSamples, DaqmxBlock));
    // Room for two blocks, 61442 points, lets the next second arrive while the finished one waits
    // to be read.
    daqmx_check(daqmx, daqmx.DAQmxSetBufInputBufSize(card_.DaqmxTask, 2 * DaqmxBlock));
    daqmx_check(daqmx, daqmx.DAQmxStartTask(card_.DaqmxTask));
}

// Polls before looking at the time, so a block that is ready at the last moment still counts. A
// missing driver cannot recover by waiting and ends the wait at once.
template <typename Ready>
void CardAccess::waitUntil(Ready ready)
{
    const uint32_t since = clock_.tickCount();
    for (;;) {
        try {
            if (ready())
                return;
        } catch (const DriverUnavailable&) {
            timedOut();
        }
        if (Clock::elapsed(since, clock_.tickCount()) >= ReadTimeoutMs)
            timedOut();
        clock_.sleep(1);
    }
}

void CardAccess::timedOut()
{
    // The card is stopped before the message box opens, so it does not sample on while the
    // operator reads. Callers that get the exception need not stop it again.
    release();
    showCardMessage(NoCardMessage);
    throw CardReadTimeout();
}

// The block of n points comes in two parts when it is longer than half the
// buffer: the first half once the card writes past it, the rest once the
// card has wrapped to the start again.
template <typename Status>
void CardAccess::readTwoParts(int32_t n, Status status, void (CardAccess::*copy)(int32_t from, int32_t count))
{
    // With 8000 samples per buffer h is 4000. A block of n = 8000 is copied as points 0-3999 and
    // then 4000-7999; a block of 2000 needs one wait and one copy. The first half must be taken
    // before the card wraps and writes over it.
    const int32_t h = half();
    if (n > h) {
        waitUntil([&] { return status() > h; });
        (this->*copy)(0, h);
        waitUntil([&] {
            const int32_t position = status();
            // A position below h means the card has wrapped; one above n occurs when the buffer is
            // longer than the block, and the block is then complete without a wrap.
            return position < h || position > n;
        });
        (this->*copy)(h, n - h);
    } else {
        waitUntil([&] { return status() > n; });
        (this->*copy)(0, n);
    }
}

// DATAQ points come straight from the driver's own buffer, without staging_ or PointMultiplier.
void CardAccess::copyDataq(int32_t from, int32_t count)
{
    drivers_.dataq->di_copy_buffer(static_cast<int16_t>(from), std::span(SampleBuffer).subspan(from),
                                   static_cast<int16_t>(count));
}

void CardAccess::copyStaged(int32_t from, int32_t count)
{
    // Clipped so that a block longer than the started buffer does not read past staging_.
    const int32_t end = std::min<int32_t>(from + count, static_cast<int32_t>(staging_.size()));
    for (int32_t i = from; i < end; ++i)
        SampleBuffer[i] = static_cast<int16_t>(staging_[i] * card_.PointMultiplier);
}

// The four-channel scan runs from the highest channel down, so channel c
// (1-based) stands at 4 - c in each scan.
void CardAccess::pickCard700(int32_t from, int32_t count)
{
    // 0 means that no channel is picked: the scan held one channel and its points are copied as
    // they are.
    if (card_.Card700Channel == 0) {
        copyStaged(from, count);
        return;
    }
    // Positions in the scan shrink to a quarter in SampleBuffer: the part from 4000 with 4000
    // points fills 1000-1999.
    const int32_t dest = roundedQuarter(from);
    const int32_t points = roundedQuarter(count);
    for (int32_t i = 0; i < points; ++i) {
        // For from = 4000, channel 1 starts at 4003 and channel 4 at 4000. The pick stays on its
        // channel only while from is a multiple of 4.
        const std::size_t source = static_cast<std::size_t>(4 * i + from + 4 - card_.Card700Channel);
        // Rounding up can ask for one point too many: 7 points give 2 picks, and channel 1's
        // second would stand at index 7.
        if (source >= staging_.size())
            break;
        SampleBuffer[dest + i] = static_cast<int16_t>(staging_[source] * card_.PointMultiplier);
    }
}

void CardAccess::ReadDataq(int32_t n)
{
    readTwoParts(n, [&] { return int32_t(drivers_.dataq->di_buffer_status(0)); }, &CardAccess::copyDataq);
}

void CardAccess::ReadNiE(int32_t n)
{
    // Only the position decides; a scan that has stopped short keeps it still and so meets the
    // time-out.
    const auto retrieved = [&] {
        int16_t stopped = 0;
        int32_t position = 0;
        drivers_.nidaq->DAQ_Check(card_.NiDevice, stopped, position);
        return position;
    };
    readTwoParts(n, retrieved, &CardAccess::copyStaged);
}

void CardAccess::ReadDaqCard700(int32_t n)
{
    const auto retrieved = [&] {
        int16_t stopped = 0;
        int32_t position = 0;
        std::array<int16_t, 16> order {};
        drivers_.nidaq->Lab_ISCAN_Check(card_.NiDevice, stopped, position, order);
        return position;
    };
    readTwoParts(n, retrieved, &CardAccess::pickCard700);
}

// The block length is fixed at ExacqBlock, and the points are taken over unscaled.
void CardAccess::ReadExacq()
{
    Exacq& exacq = *drivers_.exacq;
    waitUntil([&] {
        int32_t ready = 0;
        int32_t info = 0;
        exacq.XDA_Ain_MB_Check(card_.ExacqBoard, ready, info);
        return ready != 0;
    });
    int32_t count = 0;
    exacq.XDA_Ain_MB_Copy(card_.ExacqBoard, count, staging_);
    std::copy_n(staging_.begin(), ExacqBlock, SampleBuffer.begin());
}

void CardAccess::ReadDaqmx()
{
    Daqmx& daqmx = *drivers_.daqmx;
    // Waiting for a full block first means the read below finds its data at once, and the time-out
    // stays with waitUntil rather than the driver.
    waitUntil([&] {
        uint32_t available = 0;
        daqmx_check(daqmx, daqmx.DAQmxGetReadAvailSampPerChan(card_.DaqmxTask, available));
        return available >= uint32_t(DaqmxBlock);
    });
    int32_t read = 0;
    daqmx_check(daqmx, daqmx.DAQmxReadAnalogF64(card_.DaqmxTask, DaqmxBlock, 10.0, Daqmx::GroupByScanNumber,
                                                std::span(daqmxVolts_).first(DaqmxBlock), read));
    ConvertDaqmxBuffer(0, DaqmxBlock);
}

// Needs a live task, and count must not exceed the size of staging_.
void CardAccess::ConvertDaqmxBuffer(int32_t dest, int32_t count)
{
    Daqmx& daqmx = *drivers_.daqmx;
    uint32_t bits = 0;
    double high = 0.0;
    double low = 0.0;
    daqmx_check(daqmx, daqmx.DAQmxGetAIResolution(card_.DaqmxTask, "", bits));
    daqmx_check(daqmx, daqmx.DAQmxGetAIRngHigh(card_.DaqmxTask, card_.DaqmxChannel, high));
    daqmx_check(daqmx, daqmx.DAQmxGetAIRngLow(card_.DaqmxTask, card_.DaqmxChannel, low));
    // Kept in the card for voltsPerPoint(). A range of -5 to 5 V at 16 bits gives 10 / 65535 V a
    // point, so 2.5 V becomes 16384, and 5 V, at 32767.5, is clamped to 32767.
    card_.DaqmxVoltsPerPoint = (high - low) / (std::ldexp(1.0, static_cast<int>(bits)) - 1.0);
    for (int32_t i = 0; i < count; ++i) {
        staging_[i] = toPoint(daqmxVolts_[i] / card_.DaqmxVoltsPerPoint);
        SampleBuffer[dest + i] = staging_[i];
    }
}

void CardAccess::start(int16_t channel, int32_t n)
{
    try {
        switch (card_.CardCode) {
        case DataqCard: StartDataq(channel, n); break;
        case NiDaqCard: StartNiE(channel, n); break;
        case NiDaqIntervalCard: StartDaqCard700(card_.Card700Channel > 0 ? 3 : channel, n); break;
        case ExacqCard:
        case ExacqThreePhaseCard: StartExacq(channel); break;
        case DaqmxCard:
        case DaqmxFastCard: StartDaqmx(channel); break;
        default: break;
        }
    } catch (const DriverUnavailable&) {
        // A card whose driver is missing does not start; its read times out.
    }
}

void CardAccess::read(int32_t n)
{
    switch (card_.CardCode) {
    case DataqCard: ReadDataq(n); break;
    case NiDaqCard: ReadNiE(n); break;
    case NiDaqIntervalCard: ReadDaqCard700(n); break;
    case ExacqCard:
    case ExacqThreePhaseCard: ReadExacq(); break;
    case DaqmxCard:
    case DaqmxFastCard: ReadDaqmx(); break;
    // Without a known card there is nothing to poll, so the message comes without the wait.
    default: timedOut();
    }
}

void CardAccess::stop()
{
    try {
        switch (card_.CardCode) {
        case DataqCard:
            drivers_.dataq->di_stop_scan();
            drivers_.dataq->di_buffer_free(0);
            break;
        case NiDaqCard:
        case NiDaqIntervalCard: drivers_.nidaq->DAQ_Clear(card_.NiDevice); break;
        case ExacqCard:
        case ExacqThreePhaseCard:
            drivers_.exacq->XDA_Ain_Stop(card_.ExacqBoard);
            // A ring of 0 points takes exacqRing_ back from the driver, after sampling has
            // stopped.
            drivers_.exacq->XDA_Ain_SetBufferSA(card_.ExacqBoard, 0, exacqRing_);
            break;
        case DaqmxCard:
        case DaqmxFastCard:
            if (card_.DaqmxTask != 0) {
                // The handle is zeroed before the checked calls, so a further stop() or the next
                // start finds no task to clear twice.
                const DaqmxTaskHandle task = std::exchange(card_.DaqmxTask, 0);
                daqmx_check(*drivers_.daqmx, drivers_.daqmx->DAQmxStopTask(task));
                daqmx_check(*drivers_.daqmx, drivers_.daqmx->DAQmxClearTask(task));
            }
            break;
        default: break;
        }
    } catch (const DriverUnavailable&) {
    }
}

void CardAccess::release()
{
    // Sampling ends before the board is let go. The cleanup has its own catch so that timedOut()
    // still reaches its message.
    stop();
    if (isExacqFamily(card_.CardCode)) {
        try {
            drivers_.exacq->XDA_Board_Cleanup(card_.ExacqBoard, 0);
        } catch (const DriverUnavailable&) {
        }
    }
}

} // namespace harlo
