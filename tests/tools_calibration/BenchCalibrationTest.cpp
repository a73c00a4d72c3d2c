// A whole calibration on the simulated bench as the README gives it: the
// calibration card of the demonstration in the program folder, the
// simulated source at 230 V and 50 Hz on the bench, the window's buttons
// clicked, and the meter's readings from the demonstration's answer file.
// The calibration finds the card's own coding, channel by channel.

#include "CalibrationTesting.h"
#include "CalibrationTextFile.h"
#include "InstalledCardDrivers.h"
#include "SimulatedSource.h"
#include "WholeFile.h"
#include "frmCalibrate.h"

#include <QLineEdit>
#include <QPushButton>

namespace harlo {
namespace {

namespace fs = std::filesystem;

const fs::path BenchFolder = fs::path(HARLO_DEMO_DIR) / "calibration";

class BenchCalibration : public testing::CalibrationTest {
protected:
    void SetUp() override
    {
        CalibrationTest::SetUp();
        for (const char* file : {"simcard.ini", "card-coding.dat"})
            fs::copy_file(BenchFolder / file, Paths::inProgram(file));
        writeCardType("MNI\r\n");
        ASSERT_EQ(source.joinBench(Paths::inProgram(Paths::SimBenchFile)), std::nullopt);
        source.execute("VOLT:RANG 300;:VOLT 230;:FREQ 50;:OUTP 1");
        ASSERT_EQ(source.output().voltages[0], 230.0);
        cards = installedCardDrivers(clock);
        ASSERT_NE(cards.card, nullptr);

        const std::optional<std::string> answers = readWholeFile(BenchFolder / "prompt-answers.txt");
        ASSERT_TRUE(answers);
        ASSERT_EQ(prompt->loadScript(QString::fromStdString(*answers).split(QLatin1Char('\n'))), QString());
        procedure = std::make_unique<CalibrationProcedure>(
            CalibrationProcedure::Services {cards.drivers, printer, beeper, clock, pump});
    }

    // The card's own volts or amps per 16-bit code of a channel.
    static double ownUnitsPerCode(int channel)
    {
        const std::optional<std::string> file = readWholeFile(BenchFolder / "card-coding.dat");
        const CalibrationValues own = CalibrationTextFile::parse(file.value()).values;
        return double(own.chanScale[channel]) * double(own.chanCoef[channel]);
    }

    sim::SimulatedSource source;
    std::unique_ptr<CalibrationProcedure> procedure;
};

TEST_F(BenchCalibration, RunsToItsEndAndFindsTheCardsOwnCoding)
{
    frmCalibrate window(*procedure);
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("txtFDura"))->setText(QStringLiteral("0.2"));
    window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QPushButton* accept = window.findChild<QPushButton*>(QStringLiteral("Command2"));
    ASSERT_TRUE(accept->isEnabled());
    window.grab().save(QStringLiteral(HARLO_CALIBRATION_TEST_PICTURES "/frmCalibrate_on_the_bench.png"));
    accept->click();
    EXPECT_EQ(procedure->calState(), 2);
    EXPECT_TRUE(prompt->allAnswersUsed());

    const CalibrationValues stored = lastRecord().values;
    const std::array<int16_t, 4> ownOffsets = {12, -3, 5, 0};
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(stored.chanOffset[channel], ownOffsets[channel]) << channel;
        const double unitsPerCode = double(stored.chanScale[channel]) * double(stored.chanCoef[channel]);
        EXPECT_NEAR(unitsPerCode / ownUnitsPerCode(channel), 1.0, 2e-5) << "channel " << channel;
    }
    const CalibrationTextFile written =
        CalibrationTextFile::parse(readWholeFile(Paths::inSystem(Paths::CalibrationOutputFile)).value());
    EXPECT_EQ(written.values, stored);
    window.close();
    EXPECT_EQ(calibrateRecords(), 2);
}

} // namespace
} // namespace harlo
