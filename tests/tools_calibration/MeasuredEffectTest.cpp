// What a calibration is for: the main program imports the file the
// calibration program wrote, and a short test on the same simulated card
// then measures the supply and the load as they are, although the card's
// own gains and offsets are off. With the calibration in force before, the
// test is off by the card's gain error.

// The run's fixture first: its headers name members as Qt's keywords are spelt.
#include "LiveRunFixture.h"

#include "CalibrationTesting.h"
#include "CalibrationTextFile.h"
#include "SystemFile.h"

namespace harlo::testing {
namespace {

// The card's own errors: every voltage channel reads 0.4 % high, every
// current range 0.3 % low, with offsets of a few points.
constexpr double VoltageGainError = 0.004;
constexpr double CurrentGainError = -0.003;
constexpr float SupplyCurrent = 5.0f;

// The demonstration's scales: 100 V a volt; 40, 10 and 4 A a volt on each
// phase's inputs after its voltage, from the high range to the low one.
float demoScale(int channel)
{
    return channel >= 12 ? 1.0f : channel % 4 == 0 ? 100.0f : std::array {40.0f, 10.0f, 4.0f}[channel % 4 - 1];
}

CalibrationTextFile calibrationFile(double voltageGain, double currentGain, int16_t offset)
{
    CalibrationTextFile file;
    file.cardSerial = "BEEF";
    file.date = "12/01/2026";
    file.time = "09:30:00 AM";
    CalibrationValues& v = file.values;
    for (int n = 0; n < 16; ++n) {
        const double gain = n % 4 == 0 ? voltageGain : currentGain;
        v.chanScale[n] = demoScale(n);
        v.chanCoef[n] = static_cast<float>(10.0 / 65536.0 * (1.0 + gain));
        v.chanOffset[n] = static_cast<int16_t>(n < 12 ? offset + n : 0);
        v.impPair[n] = 100.0f;
    }
    v.maxRange = {32000.0f, 16000.0f, 8000.0f};
    v.baseFreq = 16000000;
    v.varrowSerial = "DEMO-PACU";
    return file;
}

struct Family {
    const char* name;
    const char* word;
    const char* simFamily;
    int32_t deviceType;
    int32_t baseClock;
    int32_t cardCode;
};

const Family families[] = {
    {"Dataq", "NI", "DATAQ", 0, 16000000, DataqCard},
    {"NiDaqmx", "MNI", "DAQmx", 0, 16000000, DaqmxCard},
    {"NiDaqE12Bit", "NI", "NI-DAQ", 36, 20000000, NiDaqCard},
};

struct Case {
    const Family* family;
    bool calibrated; // by the calibration program, else the nominal calibration in force before
};

class CalibratedRun : public LiveRunTest, public ::testing::WithParamInterface<Case> {
protected:
    const Family& family() const { return *GetParam().family; }
    std::string cardWord() const override { return family().word; }
    int32_t expectedCard() const override { return family().cardCode; }
    void writeSimCard() override
    {
        writeCalibrationTextFile(Paths::inProgram("own.dat"),
                                 calibrationFile(VoltageGainError, CurrentGainError, 9));
        std::ofstream(Paths::inProgram(Paths::SimCardFile))
            << "[card]\nfamily = " << family().simFamily << "\ndevice_type = " << family().deviceType
            << "\nmax_rate = 250000\nserial = 48879\ndevices = Dev1\nbase_clock = " << family().baseClock
            << "\ncoding = own.dat\n[signal]\nfrequency = 50\nvoltage = 230\ncurrent = " << SupplyCurrent << "\n";
    }
    void writeCalibration() override
    {
        // The calibration in force before: nominal gains, no offsets.
        CalibrationTextFile before = calibrationFile(0.0, 0.0, 0);
        before.values.chanOffset.fill(0);
        writeCalibrationTextFile(Paths::inSystem(Paths::CalibrationOutputFile), before);
        if (GetParam().calibrated)
            calibrate();
    }

    // A whole calibration by the calibration program on the same card, the
    // meter showing the supply's true values.
    void calibrate()
    {
        {
            CalibrationStore store(db::Database::calibrationDatabaseFile());
            CalibrationRecord earlier = *store.last();
            for (int n = 0; n < 16; ++n)
                earlier.values.chanScale[n] = demoScale(n);
            earlier.values.baseFreq = family().baseClock;
            store.store(earlier);
        }
        SimulatedCards cards = SimulatedCards::load(Paths::programFolder(), Paths::systemFolder(), clock);
        RecordingView view;
        view.meter = [](int row) { return row % 4 == 0 ? 230.0f : SupplyCurrent; };
        RecordingPrinter printer;
        CountingBeeper beeper;
        EventPump pump;
        CalibrationProcedure procedure({cards.drivers, printer, beeper, clock, pump});
        procedure.load(view);
        procedure.seekMinutesText = QStringLiteral("0.2");
        prompt->answer(PromptAnswer::Ok);
        prompt->answer(PromptAnswer::Ok);
        procedure.Calibrate();
        ASSERT_TRUE(procedure.acceptEnabled());
        prompt->answer(PromptAnswer::No);
        procedure.Accept();
        ASSERT_EQ(procedure.calState(), 2);
        procedure.unload();
    }
};

TEST_P(CalibratedRun, TheTestMeasuresTheSupplyAsItIsOnlyAfterTheCalibration)
{
    acceptSetup(0, 0.05f);
    runLiveTest();
    ASSERT_EQ(app.TestStatus, 6);
    const double voltage = GetParam().calibrated ? 230.0 : 230.0 / (1.0 + VoltageGainError);
    const double current = GetParam().calibrated ? SupplyCurrent : SupplyCurrent / (1.0 + CurrentGainError);
    EXPECT_NEAR(rmsMean("V_rms"), voltage, voltage * 0.002);
    EXPECT_NEAR(rmsMean("I_rms"), current, current * 0.002);
    if (GetParam().calibrated) {
        const CalibrationTextFile written = CalibrationTextFile::parse(
            *readSystemFile(Paths::inSystem(Paths::CalibrationOutputFile)));
        EXPECT_EQ(written.values.chanOffset[0], 9) << "the card's own offset";
    }
}

INSTANTIATE_TEST_SUITE_P(Families, CalibratedRun,
                         ::testing::Values(Case {&families[0], false}, Case {&families[0], true},
                                           Case {&families[1], false}, Case {&families[1], true},
                                           Case {&families[2], false}, Case {&families[2], true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.family->name)
                                    + (info.param.calibrated ? "Calibrated" : "CalibrationBefore");
                         });

} // namespace
} // namespace harlo::testing
