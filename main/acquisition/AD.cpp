/*
 * Takes the card through one test, choosing the driver calls by the card code. Prepare turns the
 * setup and the database's calibration, limits and channel assignment into parameters_ and
 * configures the card. AD_Start, AD_Acquire and Lock_Phase work from parameters_ and setup_, so
 * they need a Prepare first. Starting, the first block and stopping go through a CardSampler made
 * on first use, except that an NI-DAQmx card is stopped by resetting its device.
 */
#include "AD.h"

#include "AcquisitionMessages.h"
#include "AcquisitionTimer.h"
#include "AcquisitionWindow.h"
#include "DaqmxCheck.h"
#include "DaqmxSampler.h"
#include "DataqSampler.h"
#include "ExacqSampler.h"
#include "Nearest.h"
#include "NiDaqSampler.h"
#include "Recordset.h"
#include "SimulationSampler.h"
#include "WindowRefusal.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace harlo {
namespace {

// Fields of the limits and calibration records are read by number, so these must follow the order
// of the tables' columns.
constexpr int LimitsHarmonicsExtraSeconds = 19;
constexpr int LimitsFlickerExtraSeconds = 45;
constexpr int LimitsPhaseAngle = 52;
constexpr int CalibrationBaseFreq = 55;
constexpr int16_t DataqSmallRing = 32760;
constexpr int RelayLine = 2;

bool relayOn(const AcquisitionSetup& setup) { return setup.System_code == 2 && setup.flicker(); }

// The analysis takes the whole points of its minimum peak; no reading less
// its zero passes 65535 points.
int32_t minimumPeak(float points)
{
    // The value is limited before the cast, because converting a float beyond the range of int32_t
    // is undefined. 1234.9 gives 1234, a huge peak gives 65536, which no reading reaches, and zero
    // or less gives 0.
    return points > 0.0f ? static_cast<int32_t>(std::trunc(std::min(points, 65536.0f))) : 0;
}

} // namespace

AD::AD(CardDrivers& drivers, CardState& card, db::Database& testDb, Clock& clock, SimulationLibrary* simulation)
    : drivers_(drivers), card_(card), testDb_(testDb), clock_(clock), simulation_(simulation)
{
}

AD::~AD() = default;

// Collects the inputs of the computation without a driver call, which lets refusal use it while no
// test is prepared.
AcquisitionInputs AD::readInputs(const AcquisitionSetup& setup, const std::filesystem::path& simuDataDir)
{
    setup.validate();
    AcquisitionInputs inputs;
    inputs.setup = setup;
    inputs.cardCode = card_.CardCode;
    inputs.daqmxDevice = card_.DaqmxDevice;
    inputs.pointsPerCode = card_.SignScale;
    inputs.simuDataDir = simuDataDir;
    // Only an NI-DAQmx card gets a new channel text; for the other families the computation hands
    // this one back.
    inputs.previousDaqmxAIChannels = parameters_.DaqmxAIChannels;

    db::Recordset calibration(testDb_, db::Source::Calibration);
    calibration.moveLast();
    inputs.baseFreq = calibration.int32(CalibrationBaseFreq);

    if (setup.test_cat == 0) {
        // For this category the computation sets the extra seconds to 0 itself, so the value
        // passed here has no effect.
        inputs.limitsExtraSeconds = parameters_.ExtraSeconds;
    } else {
        // The table comes from a fixed list, never from the setup's text.
        db::Recordset limits(testDb_, *db::limitsTable(setup.limit_table));
        limits.moveLast();
        inputs.limitsExtraSeconds = setup.harmonics() ? limits.single(LimitsHarmonicsExtraSeconds)
                                                      : float(limits.int16(LimitsFlickerExtraSeconds));
    }

    db::Recordset assignment(testDb_, db::Source::ChanAssignement);
    assignment.moveLast();
    for (int n = 1; n <= 12; ++n)
        inputs.channelAssignment[n - 1] = assignment.int16(n);
    return inputs;
}

// Runs the computation of Prepare on local values, so parameters_ and setup_ stay as they are.
// Only an AcquisitionSetupError becomes a message; a database error passes on to the caller.
std::optional<std::string> AD::refusal(const AcquisitionSetup& setup)
{
    try {
        const AcquisitionParameters parameters = computeAcquisitionParameters(readInputs(setup, {}));
        return windowRefusal(setup, card_.CardCode, parameters);
    } catch (const AcquisitionSetupError& error) {
        return std::string(error.what());
    }
}

void AD::Prepare(const AcquisitionSetup& setup, const std::filesystem::path& simuDataDir)
{
    // Computed before setup_ changes and before the first driver call, so a setup refused here
    // leaves the former parameters and the card as they were.
    parameters_ = computeAcquisitionParameters(readInputs(setup, simuDataDir));
    setup_ = setup;
    switch (card_.CardCode) {
    case DataqCard: prepareDataq(setup); break;
    case NiDaqCard:
    case NiDaqIntervalCard: prepareNiDaq(setup); break;
    case ExacqCard:
    case ExacqThreePhaseCard: prepareExacq(setup); break;
    case DaqmxCard:
    case DaqmxFastCard: prepareDaqmx(setup); break;
    default: break; // simulation: the recorded file stands in for the card
    }
}

std::array<int16_t, 12> AD::scanOrder() const
{
    // The list holds the channels in the order the analysis reads them.
    std::array<int16_t, 12> channels {};
    for (int i = 0; i < 12; ++i)
        channels[i] = parameters_.ChannelList[i].channel();
    return channels;
}

void AD::prepareDataq(const AcquisitionSetup& setup)
{
    Dataq& dataq = *drivers_.dataq;
    dataq.di_close();
    dataq.di_open();
    int32_t buffer = dataq.di_buffer_alloc(0, static_cast<int16_t>(DataqRing));
    // When the full ring gets no memory, a single-phase test tries once more with 32760 samples.
    // RingSize must then follow, because the window check below and firstBlockScans rely on the
    // ring really allocated.
    if (buffer == 0 && setup.singlePhase()) {
        buffer = dataq.di_buffer_alloc(0, DataqSmallRing);
        if (buffer != 0)
            parameters_.RingSize = DataqSmallRing;
    }
    if (buffer == 0)
        endProgramAfter("Unable to allocate enough memory.  Please contact program vendor.");
    // The computation checked the window against the full ring only; the smaller ring may be too
    // short for it.
    checkWindowFitsRing(card_.CardCode, parameters_);
    dataq.di_list_length(parameters_.ChannelCount, 0);
    dataq.di_inlist(parameters_.ChannelList);
    dataq.di_burst_rate(static_cast<uint16_t>(parameters_.ScanInterval));
}

void AD::prepareNiDaq(const AcquisitionSetup& setup)
{
    NiDaq& nidaq = *drivers_.nidaq;
    const int16_t device = card_.NiDevice;
    int16_t deviceType = 0;
    nidaq.DAQ_Clear(device);
    nidaq.Init_DA_Brds(device, deviceType);
    nidaq.DIG_Line_Config(device, 0, RelayLine, 1);
    // The line is written for tests without the relay too, so that a relay left on by an earlier
    // test goes off.
    nidaq.DIG_Out_Line(device, 0, RelayLine, relayOn(setup) ? 1 : 0);
    nidaq.AI_Configure(device, -1, 1, 10, 0, 0);
    nidaq.DAQ_DB_Config(device, 1);
    if (card_.CardCode != NiDaqCard)
        return; // the interval-scanning card takes no list: the block copy orders its scans
    const std::array<int16_t, 12> channels = scanOrder();
    std::array<int16_t, 12> gains {};
    gains.fill(1);
    nidaq.SCAN_Setup(device, parameters_.ChannelCount, channels, gains);
}

void AD::prepareExacq(const AcquisitionSetup& setup)
{
    Exacq& exacq = *drivers_.exacq;
    const int16_t board = card_.ExacqBoard;
    exacq.XDA_Ain_SetBufferSA(board, 0, ExacqRing);
    exacq.XDA_Board_Init(board, 0);
    exacq.XDA_Dout_Config(board, 0, -1, 0);
    exacq.XDA_Dout_Write(board, 0, RelayLine, relayOn(setup) ? 1 : 0);
    const std::array<int16_t, 12> channels = scanOrder();
    for (int i = 0; i < 12; ++i) {
        ExacqChannels[i] = channels[i];
        ExacqRanges[i] = 5.0;
    }
}

void AD::prepareDaqmx(const AcquisitionSetup& setup)
{
    // With the relay only its own line is set and the others keep their values; without it all
    // eight go low.
    if (relayOn(setup))
        DaqmxDOData[RelayLine] = 1;
    else
        std::fill_n(DaqmxDOData.begin(), 8, uint8_t(0));
    WriteDaqmxDigitalLines();
}

// card_.DaqmxTask is used again here for the digital task, so a sampling task never survives this
// call. The relay therefore has to be written before AD_Start, as Prepare does.
void AD::WriteDaqmxDigitalLines()
{
    Daqmx& daqmx = *drivers_.daqmx;
    sampling_ = false;
    daqmx_check(daqmx, daqmx.DAQmxResetDevice(card_.DaqmxDevice));
    // The reset ends the sampling task (or the detection's), but only its
    // clearing gives back what the driver holds for it.
    daqmx_clear_task(daqmx, card_.DaqmxTask);
    daqmx_check(daqmx, daqmx.DAQmxCreateTask("", card_.DaqmxTask));
    DaqmxDOLines = card_.DaqmxDevice + "/port0/line0:7";
    daqmx_check(daqmx, daqmx.DAQmxCreateDOChan(card_.DaqmxTask, DaqmxDOLines, "", Daqmx::OneChannelForAllLines));
    daqmx_check(daqmx, daqmx.DAQmxStartTask(card_.DaqmxTask));
    daqmx_check(daqmx, daqmx.DAQmxWriteDigitalLines(card_.DaqmxTask, 1, true, 10.0, Daqmx::GroupByChannel,
                                                    DaqmxDOData, DaqmxDOWritten));
    daqmx_check(daqmx, daqmx.DAQmxStopTask(card_.DaqmxTask));
    daqmx_clear_task(daqmx, card_.DaqmxTask);
}

// Keeps the sampler as long as the card code stays the same. A changed code replaces it, and
// references returned earlier are then no longer valid.
CardSampler& AD::sampler()
{
    if (sampler_ && samplerCard_ == card_.CardCode)
        return *sampler_;
    const SamplerContext context {drivers_, card_, parameters_, setup_, clock_};
    switch (card_.CardCode) {
    case DataqCard: sampler_ = std::make_unique<DataqSampler>(context); break;
    case NiDaqCard:
    case NiDaqIntervalCard: sampler_ = std::make_unique<NiDaqSampler>(context); break;
    case ExacqCard:
    case ExacqThreePhaseCard:
        sampler_ = std::make_unique<ExacqSampler>(context, ExacqChannels, ExacqRanges, ExacqRing);
        break;
    case DaqmxCard:
    case DaqmxFastCard: sampler_ = std::make_unique<DaqmxSampler>(context, flickerRing); break;
    default:
        if (!simulation_)
            throw std::logic_error("simulation mode needs the analysis library's recording reader");
        sampler_ = std::make_unique<SimulationSampler>(context, *simulation_);
        break;
    }
    // Set only once the new sampler exists, so a constructor that throws leaves the former sampler
    // and its code together.
    samplerCard_ = card_.CardCode;
    return *sampler_;
}

void AD::AD_Start()
{
    queue.SamplesQueued = 0.0;
    queue.ReadPosition = 0;
    queue.BlockCounter = 0;
    flickerRing.configure({parameters_.ChannelCount, parameters_.NominalFrequency, parameters_.SampleRate,
                           setup_.flicker(), setup_.inrushOrDmax(), minimumPeak(parameters_.MinimumVoltagePeak)});
    // Every test cuts its flicker blocks from empty rings and checks the
    // frequency of its first block, whatever the test window did before.
    flickerRing.FlickerRingReset = -1;
    // endOnCardError does not return, so sampling_ becomes true only for a card that started with
    // status 0.
    if (const int32_t status = sampler().start())
        endOnCardError(status);
    sampling_ = true;
}

int16_t AD::AD_Acquire()
{
    // The target counts the samples of one channel, the block length those of all channels: 6144
    // whole samples on 4 channels make 24576.
    queue.WindowTarget = parameters_.SamplesPerWindow;
    queue.BlockLength = parameters_.ChannelCount * parameters_.WindowSamples;
    return 0;
}

float AD::phaseAngle()
{
    db::Recordset limits(testDb_, *db::limitsTable(setup_.limit_table));
    limits.moveLast();
    return limits.single(LimitsPhaseAngle);
}

// The first block: 1000 scans for harmonics, 1.1 s for flicker, no more than
// the card can hand over in one copy.
int32_t AD::firstBlockScans() const
{
    const AcquisitionParameters& p = parameters_;
    int32_t scans = setup_.harmonics() ? 1000 : nearest(1.1 * double(p.SampleRate));
    switch (card_.CardCode) {
    // The limits count samples of all channels, so each is divided by the channel count. A ring of
    // 32760 on 4 channels allows 32759 / 4 = 8189 scans; the division rounds down, so the block
    // ends on a whole scan.
    case DataqCard: scans = std::min<int32_t>(scans, std::min<int32_t>(32767, p.RingSize - 1) / p.ChannelCount); break;
    case NiDaqCard:
    case NiDaqIntervalCard: scans = std::min<int32_t>(scans, (p.RingSize - 1) / p.ChannelCount); break;
    case ExacqCard:
    // An Exacq card hands out its ring in halves, so the first block has to fit into one half.
    case ExacqThreePhaseCard: scans = std::min<int32_t>(scans, p.RingSize / 2 / p.ChannelCount); break;
    default: break;
    }
    return scans;
}

std::optional<FirstWindow> AD::Lock_Phase()
{
    const AcquisitionParameters& p = parameters_;
    const int16_t C = p.ChannelCount;
    const int32_t scans = firstBlockScans();
    const int32_t count = C * scans;
    std::vector<int16_t> block(std::size_t(count) + 1, 0);
    const float angle = phaseAngle();
    const auto timeoutMs = static_cast<uint32_t>(5000.0 + 2000.0 * count / double(p.SampleRate));
    const std::optional<int32_t> built = sampler().firstBlock(block, scans, count, timeoutMs);
    if (!built)
        return std::nullopt;
    if (card_.CardCode == NoCard)
        return FirstWindow {0, true};
    // The length of the block that an NI-DAQmx card built replaces the queue's only within 5 % of
    // a window: for 6144 samples on 4 channels from 23347 to 25805. Any other length leaves the
    // queue as it was. AD_Acquire has to run before this, since it would overwrite the length
    // taken here.
    if (isDaqmxFamily(card_.CardCode)) {
        const double window = double(p.WindowSamples) * C;
        if (nearest(0.95 * window) <= *built && *built <= nearest(1.05 * window))
            queue.BlockLength = *built;
    }
    return lockOnCrossing(block, C, scans, angle);
}

int16_t AD::AD_Stop(AcquisitionWindow& window)
{
    int16_t result = 0;
    if (isDaqmxFamily(card_.CardCode)) {
        // Resetting the device ends the sampling task.
        releaseDigitalOutputs();
    } else {
        // sampler() makes the sampler if no start did, so a stop also reaches a card that was
        // never started.
        result = sampler().stop();
    }
    sampling_ = false;
    window.AD_timer().setEnabled(false);
    return result;
}

// On an NI-DAQmx card this resets the whole device and ends its sampling, so it cannot be used to
// switch the relay during a test.
void AD::releaseDigitalOutputs()
{
    if (isDaqmxFamily(card_.CardCode)) {
        std::fill_n(DaqmxDOData.begin(), 8, uint8_t(0));
        WriteDaqmxDigitalLines();
    } else if (isExacqFamily(card_.CardCode)) {
        releaseExacqOutputs(*drivers_.exacq, card_.ExacqBoard);
    }
}

} // namespace harlo
