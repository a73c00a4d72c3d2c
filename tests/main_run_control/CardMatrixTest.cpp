// Every card family the program drives, single and three phase, at 50 and
// 60 Hz, for the two harmonics windows and flicker: each set-up either runs
// a short test on the simulated card to its end with the synthesised load
// and supply measured as they were made, in every window the test stored,
// or is refused when the setup is accepted, with a message that says why.
// The set-up goes through the setup's acceptance and the acquisition's own
// preparation, so the analysis is handed exactly the rates and windows the
// acquisition works out.

#include "CalibrationTextFile.h"
#include "CurrentRanges.h"
#include "DataFile.h"
#include "LiveRunFixture.h"
#include "SampleFileWriter.h"
#include "SampleGenerator.h"
#include "ScanLayout.h"
#include "ScanSkew.h"
#include "SecondHarmonicLeak.h"
#include "StoredRecords.h"
#include "WholeFile.h"
#include "WindowLeakage.h"

namespace harlo::testing {
namespace {

struct Family {
    const char* name;
    const char* word;       // cardtype.txt
    const char* simFamily;  // simcard.ini
    int32_t deviceType;
    int32_t baseClock;
    int32_t cardCode;
    bool simulation;
    bool twelveBit = false; // codes a sixteenth as fine as the 16-bit cards
};

const Family families[] = {
    {"Simulation", "MNI", "DAQmx", 0, 16000000, NoCard, true},
    {"Dataq", "NI", "DATAQ", 0, 16000000, DataqCard, false},
    {"NiDaqE", "NI", "NI-DAQ", 36, 20000000, NiDaqCard, false, true},
    {"DaqCard700", "NI", "NI-DAQ", 31, 1000000, NiDaqIntervalCard, false, true},
    {"Exacq", "EXACQ", "Exacq", 4, 16000000, ExacqCard, false},
    {"NiDaqmx", "MNI", "DAQmx", 0, 16000000, DaqmxCard, false},
};

enum class Kind { StandardWindow, SixteenCycles, Flicker };

struct Case {
    const Family* family;
    bool threePhase;
    int16_t freq; // 0 50 Hz, 1 60 Hz
    Kind kind;
};

// The load of every phase: 5 A with 1.2 A of the 3rd, 0.6 A of the 5th
// and 0.3 A of the 7th harmonic (RMS) on 230 V.
constexpr double Fundamental = 5.0;
constexpr double SupplyRms = 230.0;
constexpr const char* ExacqSerial = "3054";
const std::map<int, double> LoadOrders = {{1, 5.0}, {3, 1.2}, {5, 0.6}, {7, 0.3}};

std::string nameOf(const Case& c)
{
    static const char* kinds[] = {"StandardWindow", "SixteenCycles", "Flicker"};
    return std::string(c.family->name) + (c.threePhase ? "ThreePhase" : "SinglePhase") + (c.freq ? "60Hz" : "50Hz")
           + kinds[int(c.kind)];
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const Family& family : families)
        for (bool threePhase : {false, true})
            for (int16_t freq : {int16_t(0), int16_t(1)})
                for (Kind kind : {Kind::StandardWindow, Kind::SixteenCycles, Kind::Flicker})
                    cases.push_back({&family, threePhase, freq, kind});
    return cases;
}

// Set-ups these cards cannot run, and why: the interval-scanning card scans
// its first channels only, which hold no voltage of phases B and C.
const char* expectedRefusal(const Case& c)
{
    if (c.family->cardCode == NiDaqIntervalCard && c.threePhase && c.kind == Kind::Flicker)
        return "The DAQCard-700 scans only its first channels, one after the other: it cannot reach the voltages "
               "of phases B and C that a three-phase flicker test measures.";
    return nullptr;
}

// The demonstration's calibration, as the calibration program makes it on a
// card of any family: each phase's inputs from the coarsest to the finest,
// which every family scans as ranges 3 to 1.
CalibrationTextFile demoCalibration()
{
    return CalibrationTextFile::parse(readWholeFile(fs::path(HARLO_DEMO_DIR) / "HARLO calibration.dat").value());
}

// A test run on one card family of the matrix.
class FamilyRun : public LiveRunTest {
protected:
    virtual const Case& runCase() const = 0;
    // The supply's modulation lines of simcard.ini; none: a steady supply.
    virtual std::string modulation() const { return {}; }
    // The harmonics of the supply's voltage on phase A (each order h lags
    // by 120 h degrees on each further phase); none: a clean supply.
    virtual std::vector<sim::Harmonic> supplyHarmonics() const { return {}; }
    // The load's current of 5 A: the degrees by which it lags the supply,
    // and its harmonics.
    virtual double loadDegrees() const { return 0.0; }
    virtual std::vector<sim::Harmonic> loadHarmonics() const
    {
        return {{3, 1.2, 180.0}, {5, 0.6, 0.0}, {7, 0.3, 180.0}};
    }
    // The load type of a three-phase test: 1 delta, 2 star.
    virtual int16_t threePhaseLoadType() const { return 1; }
    // The setup's current-range choice (cur_chan): 0 all three ranges.
    virtual int16_t currentRanges() const { return 0; }
    const Family& family() const { return *runCase().family; }
    double mainsHz() const { return runCase().freq == 0 ? 50.0 : 60.0; }

    std::string cardWord() const override { return family().word; }
    int32_t expectedCard() const override { return family().cardCode; }
    bool simulationMode() const override { return family().simulation; }
    void writeSimCard() override
    {
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << "[card]\nfamily = " << family().simFamily << "\ndevice_type = " << family().deviceType
            << "\nmax_rate = 250000\nserial = 48879\nserial_text = SN" << ExacqSerial
            << "\ndevices = Dev1\nbase_clock = " << family().baseClock
            << "\n[signal]\nfrequency = " << mainsHz() << "\nvoltage = 230\ncurrent = 5\ncurrent_angle = "
            << loadDegrees() << "\n" << harmonicsLine("current_harmonics", loadHarmonics()) << modulation()
            << harmonicsLine("voltage_harmonics", supplyHarmonics());
    }
    static std::string harmonicsLine(const std::string& key, const std::vector<sim::Harmonic>& harmonics)
    {
        if (harmonics.empty())
            return {};
        std::ostringstream line;
        line << key << " =";
        for (const sim::Harmonic& h : harmonics)
            line << " " << h.order << ":" << h.rms << ":" << h.phaseDegrees;
        return line.str() + "\n";
    }

    // The demonstration's calibration made on the family's card; an Exacq
    // board's by the digits of its serial text.
    void writeCalibration() override
    {
        CalibrationTextFile file = demoCalibration();
        if (isExacqFamily(family().cardCode))
            file.cardSerial = ExacqSerial;
        writeCalibrationTextFile(Paths::inSystem(Paths::CalibrationOutputFile), file);
    }

    void SetUp() override
    {
        LiveRunTest::SetUp();
        if (HasFatalFailure())
            return;
        // The card's true base clock, as its calibration records it.
        db::Recordset calibration(*database, db::Source::Calibration);
        calibration.moveLast();
        calibration.edit();
        calibration.setValue("BaseFreq", family().baseClock);
        calibration.update();
    }

    // The demonstration's setup with the case's choices and the flicker
    // test's kind (Test_Params: 3 the inrush-current test, 4 the 24 x dmax
    // test), accepted as a stored setup is.
    bool accept(float minutes, int16_t testParams = 0)
    {
        const Case& c = runCase();
        SetupFileContent content;
        const SetupFileResult loaded =
            SetupTextFile::load(fs::path(HARLO_DEMO_DIR) / "Steady_A.harlo_setup", content);
        EXPECT_TRUE(loaded.ok) << loaded.error;
        setup_struct& s = content.setup;
        s.test_cat = c.kind == Kind::Flicker ? 2 : c.kind == Kind::SixteenCycles ? 1 : 0;
        s.freq = c.freq;
        s.load_type = c.threePhase ? threePhaseLoadType() : 0;
        s.cycle_per_buff = c.kind == Kind::SixteenCycles ? 0 : 1;
        s.cur_chan = currentRanges();
        s.default_input.duration = s.test_input.duration = minutes;
        s.Wait_Time = 0;
        s.Test_Params = testParams;
        app.setup = s;
        app.TestMode = 2;
        return acceptance.ByPass("File");
    }

    // In simulation mode the card's place is taken by a recording of the
    // same set-up, made from the settings the prepared test hands the
    // analysis, in the file the test reads.
    void recordSimulationFile(const fs::path& file)
    {
        const AcquisitionParameters& p = acquisition->objAD().parameters();
        const harlo_ini& ini = app.ini;
        sim::SignalContent content;
        content.frequencyHz = mainsHz();
        for (int phase = 0; phase < (runCase().threePhase ? 3 : 1); ++phase) {
            sim::PhaseSignal signal;
            signal.voltage = {SupplyRms, -120.0 * phase, supplyHarmonics()};
            for (sim::Harmonic& h : signal.voltage.harmonics)
                h.phaseDegrees -= 120.0 * h.order * phase;
            signal.current = {5.0, -120.0 * phase - loadDegrees(), loadHarmonics()};
            content.phases.push_back(signal);
        }
        // The recording stands for the card that the calibration was made
        // on, and carries its leak.
        content = sim::withSecondHarmonicLeak(
            content, sim::secondHarmonicLeakShare(family().baseClock, app.setup, ini));
        const sim::SignalSynthesiser synthesiser(content, ini.sample_rate);
        sim::ScanLayout layout = app.setup.test_cat == 2
                                     ? sim::flickerScanLayout(ini, app.setup.cur_chan)
                                     : sim::harmonicsScanLayout(ini, app.setup.cur_chan, app.setup.window_cycles);
        layout.resize(std::size_t(ini.channels)); // channels the analysis does not read stay at zero
        // That card has no sample-and-hold circuit: its current positions
        // lag as the analysis corrects for.
        const std::vector<double> lags = sim::scanLagsOfSession(app.setup, ini);
        for (std::size_t position = 0; position < layout.size(); ++position)
            layout[position].lagSamples = lags[position];
        const sim::SampleGenerator generator(synthesiser, layout);
        // A recording keeps the class of its test, which the test sets when it starts.
        FileHeader header{currentVersion(), app.setup, ini};
        header.ini.class_code = app.setup.test_cat == 2 ? HARLO_CLASS_FLICKER : HARLO_CLASS_A;
        ASSERT_EQ(findHeaderProblem(header), "");
        const auto scans = static_cast<std::int64_t>(p.TotalSamples / p.ChannelCount) + 4 * p.WindowSamples;
        fs::create_directories(file.parent_path());
        ASSERT_EQ(sim::writeSampleFile(file, header, generator, scans), FileStatus::Ok);
    }

    // The channels the acquisition hands the card's driver to scan (an
    // NI-DAQmx card's physical channels, the others' channel list): each
    // once, as the drivers take a scan.
    void expectEachInputScannedOnce()
    {
        const AcquisitionParameters& p = acquisition->objAD().parameters();
        std::vector<std::string> scanned;
        if (isDaqmxFamily(family().cardCode)) {
            std::istringstream list(p.DaqmxAIChannels);
            for (std::string channel; std::getline(list, channel, ',');)
                scanned.push_back(channel);
        } else {
            for (int i = 0; i < p.ChannelCount && i < int(p.ChannelList.size()); ++i)
                scanned.push_back(std::to_string(p.ChannelList[std::size_t(i)].channel()));
        }
        ASSERT_FALSE(scanned.empty());
        std::sort(scanned.begin(), scanned.end());
        EXPECT_EQ(std::adjacent_find(scanned.begin(), scanned.end()), scanned.end())
            << "an input scanned twice: " << ::testing::PrintToString(scanned);
    }

    void expectHarmonicsOfTheLoad()
    {
        const harlo_output& output = run->records().output;
        for (int phase = 0; phase < (runCase().threePhase ? 3 : 1); ++phase) {
            const harlo_phase_values& values = output.phase_values[phase];
            EXPECT_NEAR(values.frequency, mainsHz(), 0.05) << "phase " << phase;
            EXPECT_NEAR(values.v_rms, 230.0, 230.0 * 0.005) << "phase " << phase;
            // The load peaks near 10 A: on range 1, 0.0006 A a point up to
            // 19.2 A peak, on every family's card.
            EXPECT_NEAR(values.current_range_peak, 32000 * 0.0006, 1e-4) << "phase " << phase;
            for (int order = 1; order <= 40; ++order) {
                const auto known = LoadOrders.find(order);
                const double expected = known == LoadOrders.end() ? 0.0 : known->second;
                EXPECT_NEAR(output.harmonics[phase].i_harm[order - 1], expected, 0.005 * Fundamental)
                    << "phase " << phase << ", order " << order;
            }
        }
    }

    // The supply's RMS voltage at an order, as made.
    double supplyAt(int order) const
    {
        if (order == 1)
            return SupplyRms;
        double rms = 0.0;
        for (const sim::Harmonic& h : supplyHarmonics())
            if (h.order == order)
                rms += h.rms;
        return rms;
    }

    // The voltage harmonics of every phase in every window the test stored
    // (the data file keeps every one of so short a test): the supply as it
    // was made, within what the card's window lets an order read and, on a
    // 12-bit card, the rounding to its coarser codes, which errs by half a
    // code at most and so puts no more into any one order. The
    // 16-cycle analysis smooths them from 0 with its weight, 0.2 unless the
    // parameter block names one, so window n reads 1 - 0.8^n of the supply.
    void expectSupplyInEveryWindow()
    {
        DataFileReader reader;
        ASSERT_EQ(reader.open(app.DataFileName), FileStatus::Ok) << app.DataFileName;
        const harlo_ini& ini = reader.header().ini;
        const double cycles = std::trunc(ini.window_samples) * ini.f_nominal / ini.sample_rate;
        double componentSum = 0.0;
        for (int order = 1; order <= 50; ++order)
            componentSum += supplyAt(order);
        auto allowance = [&](int phase) {
            const double rounding = family().twelveBit ? 16.0 * ini.chan_scale[4 * phase] / 2.0 : 0.0;
            return readingAllowance(cycles, SupplyRms, componentSum, false) + rounding;
        };
        const bool smoothed = reader.header().setup.window_cycles == 16;
        const float named = ini.misc[HARLO_MISC_VOLT_COMP];
        const double weight = named > 0.0f ? named : 0.2;

        auto record = std::make_unique<HarmonicsRecord>();
        std::vector<int32_t> windows;
        while (reader.read(*record) == ReadResult::Record) {
            const int32_t window = record->output.window_no;
            windows.push_back(window);
            const double settled = smoothed ? 1.0 - std::pow(1.0 - weight, window) : 1.0;
            for (int phase = 0; phase < (runCase().threePhase ? 3 : 1); ++phase)
                for (int order = 1; order <= 40; ++order)
                    ASSERT_NEAR(record->output.harmonics[phase].v_harm[order - 1], settled * supplyAt(order),
                                allowance(phase))
                        << "window " << window << ", phase " << phase << ", order " << order;
        }
        ASSERT_FALSE(windows.empty());
        EXPECT_EQ(windows.back(), run->records().output.window_no) << "the last window analysed is stored";
        for (std::size_t k = 1; k < windows.size(); ++k)
            ASSERT_EQ(windows[k], windows[k - 1] + 1) << "no window is missing";
    }

    void expectSteadyFlickerValues()
    {
        const harlo_output_f& output = run->records().output_f;
        const int phases = runCase().threePhase ? 3 : 1;
        const int halfCycles = runCase().freq == 0 ? 100 : 120;
        for (int phase = 0; phase < phases; ++phase) {
            EXPECT_NEAR(output.frequency[phase], mainsHz(), 0.05) << "phase " << phase;
            for (int k = 0; k < halfCycles; ++k)
                ASSERT_NEAR(output.v_bank[phase].rms[k], 230.0, 230.0 * 0.002)
                    << "phase " << phase << ", half-cycle " << k;
            EXPECT_LT(output.phase[phase].dmax_peak.value, 0.1) << "a steady supply makes no change, phase " << phase;
        }
    }
};

class CardMatrix : public FamilyRun, public ::testing::WithParamInterface<Case> {
protected:
    const Case& runCase() const override { return GetParam(); }
};

TEST_P(CardMatrix, RunsToItsEndWithTheLoadAsMadeOrIsRefusedAtAcceptance)
{
    if (const char* refusal = expectedRefusal(GetParam())) {
        prompt->answer(PromptAnswer::Ok);
        EXPECT_FALSE(accept(0.05f));
        ASSERT_FALSE(prompt->records().empty());
        EXPECT_EQ(prompt->records().back().text.toStdString().rfind(refusal, 0), 0u)
            << prompt->records().back().text.toStdString();
        EXPECT_FALSE(run->loaded()) << "no test is prepared";
        return;
    }
    ASSERT_TRUE(accept(GetParam().kind == Kind::Flicker ? 0.1f : 0.05f));
    ASSERT_TRUE(run->loaded());
    ASSERT_EQ(host.statusText(1), "Ready for test #1...");
    if (family().simulation)
        recordSimulationFile(acquisition->objAD().parameters().SimulationFile);
    runLiveTest();

    ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);
    db::Recordset tests(*database, db::Source::TestSummary);
    tests.moveLast();
    EXPECT_EQ(tests.value("Test_Completion").toString(), "Completed");
    if (GetParam().kind == Kind::Flicker) {
        expectSteadyFlickerValues();
    } else {
        expectHarmonicsOfTheLoad();
        expectSupplyInEveryWindow();
        // A test of 3 s, shorter than the fundamental's smoothing takes to
        // settle, or of 16-cycle windows, which take no smoothing of it:
        // each window's own fundamental counts.
        expectSteadyFundamental(Fundamental, GetParam().threePhase ? 3 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, CardMatrix, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return nameOf(info.param); });

// Each current-range choice of the setup on every card family, one and
// three phases, in the standard window and, for one phase, whose window
// lays the ranges out otherwise, in 16-cycle windows: the test scans the
// input of the range it names and decodes it with that range's calibration,
// so that every window reads the load's current as it was made, within
// 0.5 %, as all three ranges read it. "Only low range" reads the finest
// input, as all three ranges read the load: 0.0006 A a point, usable to
// 19.2 A peak. Where the calibration has an external transformer on the
// range, the other ranges' gains are 0 and no test reads them.
struct RangeCase {
    const Family* family;
    bool threePhase;
    Kind kind;
    int16_t curChan;
    bool externalCt = false;
};

std::string nameOf(const RangeCase& c)
{
    static const char* choices[] = {"AllRanges", "OnlyLow", "OnlyMiddle", "OnlyHigh"};
    return nameOf(Case {c.family, c.threePhase, 0, c.kind}) + choices[c.curChan] + (c.externalCt ? "ExternalCt" : "");
}

std::vector<RangeCase> rangeCases()
{
    std::vector<RangeCase> cases;
    for (const Family& family : families)
        for (int16_t curChan = 0; curChan <= 3; ++curChan) {
            cases.push_back({&family, false, Kind::StandardWindow, curChan});
            cases.push_back({&family, true, Kind::StandardWindow, curChan});
            cases.push_back({&family, false, Kind::SixteenCycles, curChan});
            if (curChan > 0 && (family.cardCode == DaqmxCard || family.cardCode == DataqCard))
                cases.push_back({&family, false, Kind::StandardWindow, curChan, true});
        }
    return cases;
}

// The demonstration's ranges: amperes a point (scale 4, 10, 40 times the
// gain 0.00015) and their usable peaks (32000, 16000, 8000 points).
constexpr std::array<double, 3> DemoAmpsPerPoint = {0.0006, 0.0015, 0.006};
constexpr std::array<double, 3> DemoUsablePeak = {19.2, 24.0, 48.0};

class CurrentRangeChoice : public FamilyRun, public ::testing::WithParamInterface<RangeCase> {
protected:
    const Case& runCase() const override { return asCase; }
    int16_t currentRanges() const override { return GetParam().curChan; }
    void writeCalibration() override
    {
        FamilyRun::writeCalibration();
        if (!GetParam().externalCt)
            return;
        // The calibration program leaves the inputs of the other ranges
        // without a gain: the low range's is channel 3, the high range's 1.
        CalibrationTextFile file = CalibrationTextFile::parse(
            readWholeFile(Paths::inSystem(Paths::CalibrationOutputFile)).value());
        file.values.externalCT = GetParam().curChan;
        for (int phase = 0; phase < 3; ++phase)
            for (int input = 1; input <= 3; ++input)
                if (input != 4 - GetParam().curChan)
                    file.values.chanCoef[std::size_t(4 * phase + input)] = 0.0f;
        writeCalibrationTextFile(Paths::inSystem(Paths::CalibrationOutputFile), file);
    }
    const Case asCase {GetParam().family, GetParam().threePhase, 0, GetParam().kind};
};

TEST_P(CurrentRangeChoice, ReadsTheLoadOnTheRangeItNames)
{
    const RangeCase& c = GetParam();
    ASSERT_TRUE(accept(0.05f));
    ASSERT_EQ(app.setup.cur_chan, c.curChan);
    expectEachInputScannedOnce();
    if (family().simulation)
        recordSimulationFile(acquisition->objAD().parameters().SimulationFile);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);

    double squares = 0.0;
    for (const auto& [order, rms] : LoadOrders)
        squares += rms * rms;
    const double loadRms = std::sqrt(squares); // 5.187 A
    const int range = c.curChan == 0 ? 1 : c.curChan;
    const std::vector<HarmonicsRecord> records = storedHarmonics(app.DataFileName);
    ASSERT_FALSE(records.empty());
    for (const HarmonicsRecord& record : records) {
        for (int phase = 0; phase < (c.threePhase ? 3 : 1); ++phase) {
            SCOPED_TRACE("window " + std::to_string(record.output.window_no) + ", phase " + std::to_string(phase));
            const harlo_phase_values& values = record.output.phase_values[phase];
            ASSERT_NEAR(values.i_rms, loadRms, 0.005 * loadRms);
            ASSERT_EQ(values.current_range, range);
            ASSERT_NEAR(values.current_range_peak, DemoUsablePeak[std::size_t(range - 1)], 1e-3);
            ASSERT_NEAR(record.output.wave[phase].i_scale, DemoAmpsPerPoint[std::size_t(range - 1)], 1e-7);
            ASSERT_EQ(values.current_over_range, 0.0f);
        }
    }
    for (int phase = 0; phase < (c.threePhase ? 3 : 1); ++phase)
        EXPECT_NEAR(run->records().output.harmonics[phase].i_harm[0], Fundamental, 0.005 * Fundamental)
            << "the last window's fundamental, phase " << phase;
    EXPECT_TRUE(rows(db::Source::ResultNote).empty()) << "no word of a range";
}

INSTANTIATE_TEST_SUITE_P(Families, CurrentRangeChoice, ::testing::ValuesIn(rangeCases()),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return nameOf(info.param); });

// The inrush-current and 24 x dmax tests read the current too: a
// single-phase test scans its voltage, the range the setup names (the low
// range with all three), and then the phase's other ranges, each input
// once, as a driver takes a scan. On every card family at 50 Hz, and on the
// DAQCard-700 at 60 Hz too, with every range choice the test starts, and
// each half-cycle of the last block reads the load's current as it was
// made, within 0.5 %, on the range the flicker analysis reads: the middle
// range with all three, else the one named; or the setup is refused when
// it is accepted, saying why.
struct StepRangeCase {
    const Family* family;
    int16_t testParams; // 3 inrush-current, 4 24 x dmax
    int16_t curChan;
    int16_t freq = 0; // 0 50 Hz, 1 60 Hz
};

std::vector<StepRangeCase> stepRangeCases()
{
    std::vector<StepRangeCase> cases;
    for (const Family& family : families)
        for (int16_t freq : {int16_t(0), int16_t(1)}) {
            if (freq == 1 && family.cardCode != NiDaqIntervalCard)
                continue;
            for (int16_t testParams : {int16_t(3), int16_t(4)})
                for (int16_t curChan = 0; curChan <= 3; ++curChan)
                    cases.push_back({&family, testParams, curChan, freq});
        }
    return cases;
}

// On its 1 MHz clock the DAQCard-700 scans from the highest channel the test
// reads down to channel 0, and at 60 Hz a scan of three channels is slowed
// to 1 MHz / ((83 + 417) x 3) = 666.7 samples a second each, 5.6 in a mains
// half-cycle. Only the low range, on channel 3, makes it scan four, each
// 1 MHz / (83 x 4) = 3012 times a second. At 50 Hz three channels take
// 3333 samples a second each.
const char* expectedRefusal(const StepRangeCase& c)
{
    if (c.family->cardCode == NiDaqIntervalCard && c.freq == 1 && c.curChan != kLowRange)
        return "The DAQCard-700 cannot run a flicker test scanning 3 channels at 60 Hz. At 666.6667 samples a second "
               "per channel, it takes fewer than 10 samples in a mains half-cycle, too few for the half-cycle values "
               "of flicker.";
    return nullptr;
}

class StepProcedureRangeChoice : public FamilyRun, public ::testing::WithParamInterface<StepRangeCase> {
protected:
    const Case& runCase() const override { return asCase; }
    int16_t currentRanges() const override { return GetParam().curChan; }
    const Case asCase {GetParam().family, false, GetParam().freq, Kind::Flicker};
};

TEST_P(StepProcedureRangeChoice, ScansEachInputOnceAndReadsTheLoadOnItsRange)
{
    const StepRangeCase& c = GetParam();
    if (const char* refusal = expectedRefusal(c)) {
        prompt->answer(PromptAnswer::Ok);
        EXPECT_FALSE(accept(0.1f, c.testParams));
        ASSERT_FALSE(prompt->records().empty());
        EXPECT_EQ(prompt->records().back().text.toStdString(), refusal);
        EXPECT_FALSE(run->loaded()) << "no test is prepared";
        return;
    }
    ASSERT_TRUE(accept(0.1f, c.testParams));
    ASSERT_TRUE(run->loaded());
    expectEachInputScannedOnce();
    if (family().simulation)
        recordSimulationFile(acquisition->objAD().parameters().SimulationFile);
    run->Start();
    ticksToTheEnd();
    // The procedures end at the operator's Stop.
    if (run->runState().SessionOpen) {
        run->Stop();
        ticksToTheEnd();
    }
    ASSERT_FALSE(run->runState().SessionOpen);

    double squares = 0.0;
    for (const auto& [order, rms] : LoadOrders)
        squares += rms * rms;
    const double loadRms = std::sqrt(squares); // 5.187 A
    const int range = flickerCurrentRange(c.curChan);
    const harlo_output_f& output = run->records().output_f;
    ASSERT_GT(output.analysed_count, 3) << "the test analysed its blocks";
    const int halfCycles = c.freq == 0 ? 100 : 120;
    for (int k = 0; k < halfCycles; ++k)
        ASSERT_NEAR(output.i_bank[0].rms[k], loadRms, 0.005 * loadRms) << "half-cycle " << k;
    EXPECT_NEAR(output.wave[0].i_scale, DemoAmpsPerPoint[std::size_t(range - 1)], 1e-7)
        << "the current is decoded on the range read";
}

std::string nameOf(const StepRangeCase& c)
{
    static const char* choices[] = {"AllRanges", "OnlyLow", "OnlyMiddle", "OnlyHigh"};
    return std::string(c.family->name) + (c.freq ? "At60Hz" : "") + (c.testParams == 3 ? "Inrush" : "Dmax24")
           + choices[c.curChan];
}

INSTANTIATE_TEST_SUITE_P(Families, StepProcedureRangeChoice, ::testing::ValuesIn(stepRangeCases()),
                         [](const ::testing::TestParamInfo<StepRangeCase>& info) { return nameOf(info.param); });

// A supply with an order-2 voltage, 0.3 V at 40 degrees on phase A, and a
// 5th beside it: each reads as it was made on every card and in every
// window, where the analysis takes a card's leak off the order-2 voltage and
// where it does not.
class InjectedSecondHarmonic : public FamilyRun, public ::testing::WithParamInterface<Case> {
protected:
    const Case& runCase() const override { return GetParam(); }
    std::vector<sim::Harmonic> supplyHarmonics() const override { return {{2, 0.3, 40.0}, {5, 0.6, 200.0}}; }
};

TEST_P(InjectedSecondHarmonic, ReadsAsMadeInEveryWindow)
{
    ASSERT_TRUE(accept(0.05f));
    if (family().simulation)
        recordSimulationFile(acquisition->objAD().parameters().SimulationFile);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);
    expectSupplyInEveryWindow();
}

// The leak is the card's, whatever the analysis: the standard window serves.
std::vector<Case> standardWindowCases()
{
    std::vector<Case> cases = allCases();
    std::erase_if(cases, [](const Case& c) { return c.kind != Kind::StandardWindow; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Families, InjectedSecondHarmonic, ::testing::ValuesIn(standardWindowCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return nameOf(info.param); });

// A sinusoidal load of 5 A lagging its supply by 60 degrees, on every card
// family, single phase and three phase (star), in both harmonics windows,
// set up as the demonstration is ("Ph correct = 0": no sample-and-hold
// circuit), on cards without one: every phase of every window the test
// stored holds the load's power factor, 0.5, within 0.2 %, which is what
// windows that miss whole mains cycles and the coarser codes of the 12-bit
// cards leave of it. A current position that lagged a quarter sample period
// more or less than the analysis corrects for would turn it by 0.33 % at the
// fastest rate here (40 984 S/s: 0.11 degrees of 50 Hz, times tan 60
// degrees), and by more at every other; a voltage that did not lag two
// samples where the analysis pairs it with the current two samples before
// it (the 20 MHz card's single-phase standard windows), by 2.7 %.
class SinusoidalLoadAtAnAngle : public FamilyRun, public ::testing::WithParamInterface<Case> {
protected:
    const Case& runCase() const override { return GetParam(); }
    double loadDegrees() const override { return 60.0; }
    std::vector<sim::Harmonic> loadHarmonics() const override { return {}; }
    int16_t threePhaseLoadType() const override { return 2; }
};

TEST_P(SinusoidalLoadAtAnAngle, StoresItsPowerFactorInEveryWindow)
{
    ASSERT_TRUE(accept(0.05f));
    ASSERT_EQ(app.setup.ph_correct, 0);
    if (family().simulation)
        recordSimulationFile(acquisition->objAD().parameters().SimulationFile);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);
    const double factor = std::cos(60.0 * std::numbers::pi / 180.0);
    const std::vector<HarmonicsRecord> records = storedHarmonics(app.DataFileName);
    ASSERT_FALSE(records.empty());
    for (const HarmonicsRecord& record : records)
        for (int phase = 0; phase < (runCase().threePhase ? 3 : 1); ++phase)
            ASSERT_NEAR(record.output.phase_values[phase].power_factor, factor, 2e-3 * factor)
                << "window " << record.output.window_no << ", phase " << phase;
}

std::vector<Case> harmonicsCases()
{
    std::vector<Case> cases = allCases();
    std::erase_if(cases, [](const Case& c) { return c.kind == Kind::Flicker; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Families, SinusoidalLoadAtAnAngle, ::testing::ValuesIn(harmonicsCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return nameOf(info.param); });

// Without a card a test plays a recording from the folder of the card that
// the calibration was made on: SimuData for a 16 MHz clock, SimuData/PCI for
// a 20 MHz one, and SimuData for any other clock.
struct ClockFolder {
    int32_t baseClock;
    const char* folder;
};

class SimulationFolder : public FamilyRun, public ::testing::WithParamInterface<ClockFolder> {
protected:
    const Case& runCase() const override { return steady; }
    void writeCalibration() override
    {
        CalibrationTextFile file = demoCalibration();
        file.values.baseFreq = GetParam().baseClock;
        writeCalibrationTextFile(Paths::inSystem(Paths::CalibrationOutputFile), file);
    }
    const Family simulation {"Simulation", "MNI", "DAQmx", 0, GetParam().baseClock, NoCard, true};
    const Case steady {&simulation, false, 0, Kind::StandardWindow};
};

TEST_P(SimulationFolder, ReadsTheRecordingOfTheCalibrationsClock)
{
    ASSERT_TRUE(accept(0.05f));
    recordSimulationFile(Paths::inProgram(GetParam().folder) / "H1050.harlo_simu");
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);
    expectHarmonicsOfTheLoad();
    expectSupplyInEveryWindow();
}

INSTANTIATE_TEST_SUITE_P(Clocks, SimulationFolder,
                         ::testing::Values(ClockFolder {16000000, "SimuData"}, ClockFolder {20000000, "SimuData/PCI"},
                                           ClockFolder {10000000, "SimuData"}),
                         [](const ::testing::TestParamInfo<ClockFolder>& info) {
                             return std::to_string(info.param.baseClock / 1000000) + "MHz";
                         });

// The Exacq card samples flicker 10000 times a second on a 60 Hz supply too:
// 83.33 samples a half-cycle. A 230 V supply that changes by 0.409 % 1620
// times a minute (rectangular, 13.5 Hz) flickers a 230 V lamp at 60 Hz with a
// short-term severity of 1.
class ExacqFlickerAt60Hz : public FamilyRun {
protected:
    const Case& runCase() const override { return exacq; }
    std::string modulation() const override
    {
        return "modulation = rectangular\nmodulation_frequency = 13.5\nmodulation_percent = 0.409\n";
    }
    const Case exacq {&families[4], false, 1, Kind::Flicker};
};

TEST_F(ExacqFlickerAt60Hz, ReadsAShortTermSeverityOfOne)
{
    ASSERT_EQ(family().cardCode, ExacqCard);
    ASSERT_TRUE(accept(10.0f));
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6) << host.statusText(1);
    EXPECT_EQ(run->records().output_f.phase[0].pst_rec.count, 1);
    EXPECT_NEAR(run->records().output_f.phase[0].pst_rec.value, 1.0f, 0.05f);
    std::istringstream fields(outputDat());
    int count = 0;
    double pst = -1;
    fields >> count >> pst;
    EXPECT_NEAR(pst, 1.0, 0.05);
}

} // namespace
} // namespace harlo::testing
