/*
 * Drives CalibrationProcedure without its window against a simulated card whose offset and gain
 * errors are known, and checks the grid, the prompts, the stored record, the text file and the
 * report. The usual path is start, Calibrate, which fills the grid and reaches state 1, then
 * Accept, which stores the result and reaches state 2. Answers to prompts are queued before the
 * call that asks for them. The database begins with one earlier calibration, so a count of 1 means
 * that nothing was stored and 2 that one record was added.
 */
#include "CalibrationTesting.h"

#include "CalibrationTextFile.h"
#include "ProgramStart.h"

#include <array>
#include <cmath>
#include <limits>

namespace harlo {
namespace {

using testing::CalibrationTest;
using testing::knownCardError;
using testing::PointVolts;
namespace fs = std::filesystem;

class Procedure : public CalibrationTest {
protected:
    void SetUp() override
    {
        CalibrationTest::SetUp();
        // The earlier record supplies values that a run does not set itself, and the numbering
        // goes on from it: the first new record gets number 8.
        seedEarlierCalibration();
    }

    QString gridText(CalibrationProcedure& procedure, int row, int column)
    {
        return procedure.grid().data(procedure.grid().index(row, column)).toString();
    }

    // The factor a channel must get: the meter's value over what the card
    // decodes it as, its gain error. One buffer of the sine measures the RMS
    // within some 1E-5.
    static void expectFactor(const QString& factor, int channel)
    {
        // Seven characters are one digit, the point and five decimals, as in "1.00400".
        EXPECT_EQ(factor.size(), 7) << factor.toStdString() << ": five decimals";
        // The tolerance is two steps of the fifth decimal, room for the rounding of the text (half
        // a step) and for the RMS error (about one step).
        EXPECT_NEAR(factor.toDouble(), 1.0 + knownCardError().gain[channel], 0.00002) << "channel " << channel;
    }

    // Queues the answers of the start prompts and runs at once. A test whose run asks something
    // more queues those answers before calling this.
    void calibrate(CalibrationProcedure& procedure)
    {
        answerCalibrationStart();
        procedure.Calibrate();
    }
};

TEST_F(Procedure, AWholeCalibrationFindsTheCardsOffsetsAndGainsAndAcceptStoresThem)
{
    auto procedure = start();
    // The blanks around the texts are deliberate: the record must hold "PA-77" and "Metrology"
    // without them.
    procedure->setUiText(0, QStringLiteral("  PA-77  "));
    procedure->setUiText(2, QStringLiteral(" Metrology "));
    procedure->setImpedanceSetUp(2);
    calibrate(*procedure);

    // One reading is asked for per channel of the single phase, in channel order: the voltage and
    // then three current ranges.
    EXPECT_EQ(view.askedRows, (std::vector<int> {0, 1, 2, 3}));
    EXPECT_EQ(view.equipmentShown, 1);
    EXPECT_EQ(view.cardSerial, QStringLiteral("BEEF"));
    EXPECT_EQ(promptTexts(), (std::vector<QString> {
                                 QStringLiteral("Please set the source to be 230 volt at 50 Hz, then click OK to continue."),
                                 QStringLiteral("Please click OK to calibrate DC offset")}));
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(gridText(*procedure, row, CalibrationProcedure::DcColumn).toInt(), knownCardError().offset[row]) << row;
        expectFactor(gridText(*procedure, row, CalibrationProcedure::FactorColumn), row);
    }
    for (int row = 4; row < 12; ++row)
        EXPECT_EQ(gridText(*procedure, row, CalibrationProcedure::FactorColumn), QStringLiteral("0")) << row;
    ASSERT_TRUE(procedure->acceptEnabled());
    EXPECT_EQ(procedure->calState(), 1);
    // The frequency is kept as the view showed it, so that the stored value can be compared
    // exactly further down, while the seek itself may be one count off 16000000.
    const int32_t seek = view.baseFrequency.toInt();
    EXPECT_NEAR(seek, 16000000, 1);

    // A scale of 0 typed into the CT box takes the earlier value at Accept.
    procedure->selectCt(2);
    // With transformer choice 2 the box belongs to channel 4 - 2 = 2, the channel whose stored
    // scale is checked below.
    procedure->scaleEdited(QStringLiteral("0"));
    // Back to the internal transformer before Accept, so that the record says 0 for the external
    // one.
    procedure->selectCt(0);
    // A fixed clock makes the stamps of the record, the text file and the report predictable;
    // 13:05:09 is written as 1:05:09 PM in the two files.
    setLocalTime(2024, 3, 7, 13, 5, 9);
    prompt->answer(PromptAnswer::No); // no copies
    procedure->Accept();
    EXPECT_EQ(procedure->calState(), 2);
    EXPECT_EQ(view.tracks.back(), QStringLiteral("Calibration data saved."));

    const CalibrationRecord stored = lastRecord();
    EXPECT_EQ(calibrateRecords(), 2);
    EXPECT_EQ(stored.number, 8);
    EXPECT_EQ(stored.pcCard, 0xBEEF);
    EXPECT_EQ(stored.date, QDate(2024, 3, 7));
    EXPECT_EQ(stored.time, QTime(13, 5, 9));
    const CalibrationValues& v = stored.values;
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(v.chanOffset[n], knownCardError().offset[n]) << n;
        const double factor = gridText(*procedure, n, CalibrationProcedure::FactorColumn).toDouble();
        // The coefficient is the factor times the volts per code, 10 / 65536. Exact equality holds
        // because the factor is read from the grid's five decimals: the stored value must come
        // from the rounded factor too.
        EXPECT_EQ(v.chanCoef[n], static_cast<float>(factor * 10.0 / 65536.0)) << n;
    }
    for (int n = 4; n < 12; ++n)
        EXPECT_EQ(v.chanCoef[n], 0.0f) << n << ": not measured";
    EXPECT_EQ(v.chanScale[2], 10.0f) << "a scale of 0 takes the earlier record's value";
    EXPECT_EQ(v.baseFreq, seek);
    EXPECT_EQ(v.systemCode, 2);
    EXPECT_EQ(v.externalCT, 0);
    EXPECT_EQ(v.varrowSerial, "PA-77");
    EXPECT_EQ(v.sourceSerial, "Source 5001iX");
    EXPECT_EQ(v.calBy, "Metrology");

    // The calibration text file carries the record, under one clock reading.
    const std::string file = readBytes(Paths::inSystem(Paths::CalibrationOutputFile));
    EXPECT_EQ(file.substr(0, file.find("\r\n")), "\"BEEF\",\"03/07/2024\",\"1:05:09 PM\"");
    const CalibrationTextFile read = CalibrationTextFile::parse(file);
    EXPECT_EQ(read.values, v) << "every value reads back bit for bit";

    const std::string report = readBytes(Paths::inProgram(Paths::DatabaseFolder) / Paths::CalibrationReport);
    // The padding lines up the right-hand fields: "Date: 03/07/2024" has 16 characters and 33
    // blanks follow, "Card Type: Dataq-ISA DI400" has 26 and 23 follow, so both fields start after
    // 49 characters.
    EXPECT_NE(report.find("\r\nDate: 03/07/2024" + std::string(33, ' ') + "Time: 1:05:09 PM\r\n"), std::string::npos);
    EXPECT_NE(report.find("\r\nCard Type: Dataq-ISA DI400" + std::string(23, ' ') + "Card SN: BEEF\r\n"), std::string::npos);
    // The row of channel 0 shows offset 12, reading 230, factor 1.004 and the coefficient times
    // 1000: 1.004 * 10 / 65536 = 0.0001531982.
    EXPECT_NE(report.find("\r\n 0     12    230" + std::string(15, ' ') + "1.004" + std::string(13, ' ') + "0.1531982\r\n"),
              std::string::npos)
        << report;
    EXPECT_TRUE(printer.printed.empty()) << "No to the copies prints nothing";
}

TEST_F(Procedure, TheNiDaqmxCoefficientTakesTheChannelsOwnVoltsPerPoint)
{
    SimCardConfig config = testing::cardConfig(SimFamily::Daqmx);
    useCard(config);
    auto procedure = start();
    calibrate(*procedure);
    ASSERT_TRUE(procedure->acceptEnabled());
    prompt->answer(PromptAnswer::No);
    procedure->Accept();
    const double factor = gridText(*procedure, 0, CalibrationProcedure::FactorColumn).toDouble();
    // Here 10 volts are divided by 65535, not by 65536 as on the Dataq card. The results differ by
    // about 1.5E-5 of their value, far more than a float's rounding, so equality tells them apart.
    EXPECT_EQ(lastRecord().values.chanCoef[0], static_cast<float>(factor * 10.0 / 65535.0));
    procedure->unload();
    // The three prompts are the two of the calibration start and the question about copies; an
    // error message at closing would be a fourth.
    EXPECT_EQ(prompt->records().size(), 3u) << "the card closes without a DAQmx error";
}

// Follows the serial through each place that shows it. The view, the text file and the report
// carry the text, 255 as "FF" on the NI-DAQ card, while the record keeps the plain number.
TEST_F(Procedure, TheCardSerialIsDecimalOnExacqCardsAndHexadecimalOnTheOthers)
{
    struct Case {
        SimFamily family;
        int32_t serial;
        const char* text;
    } cases[] = {{SimFamily::Exacq, 1234567, "1234567"}, {SimFamily::NiDaq, 255, "FF"}};
    installExacqDriver();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SimCardConfig config = testing::cardConfig(c.family);
        config.serial = c.serial;
        config.serialText = std::to_string(c.serial);
        useCard(config);
        auto procedure = start();
        calibrate(*procedure);
        ASSERT_TRUE(procedure->acceptEnabled());
        EXPECT_EQ(view.cardSerial, QLatin1String(c.text));
        prompt->answer(PromptAnswer::No);
        procedure->Accept();
        const std::string file = readBytes(Paths::inSystem(Paths::CalibrationOutputFile));
        EXPECT_EQ(file.substr(0, file.find(',')), "\"" + std::string(c.text) + "\"");
        const std::string report = readBytes(Paths::inProgram(Paths::DatabaseFolder) / Paths::CalibrationReport);
        EXPECT_NE(report.find("Card SN: " + std::string(c.text) + "\r\n"), std::string::npos);
        EXPECT_EQ(lastRecord().pcCard, c.serial);
        // The procedure is closed before the next case puts another card in its place.
        procedure->unload();
    }
}

TEST_F(Procedure, TheChannelsPromptedFollowTheCtSourceAndThePhases)
{
    // In the cases ct is 0 for the internal transformer and 1, 2 or 3 for an external one on the
    // low, mid or high range. asked lists the grid rows prompted for, four to a phase, and
    // phaseMessages counts the extra messages that need an answer.
    struct Case {
        const char* name;
        bool threePhase;
        bool abcPhase;
        int ct;
        std::vector<int> asked;
        int phaseMessages;
    } cases[] = {
        {"internal, single phase", false, true, 0, {0, 1, 2, 3}, 0},
        // An external transformer is on the input of its range: the low
        // range's is channel 3, the finest, prompted for 2 to 5 A.
        {"external on mid range", false, true, 2, {0, 2}, 0},
        {"external on low range", false, true, 1, {0, 3}, 0},
        {"three phase, A-B-C, external on high range", true, true, 3, {0, 1, 4, 5, 8, 9}, 3},
        {"three phase, A-B-C", true, true, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 3},
        {"three phase, one prompt for three phases", true, false, 0, {0, 1, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view is shared by the cases and gathers rows from run to run, so it is emptied for
        // each.
        view.askedRows.clear();
        auto procedure = start();
        procedure->setThreePhase(c.threePhase);
        procedure->abcPhase = c.abcPhase;
        procedure->selectCt(c.ct);
        for (int m = 0; m < c.phaseMessages; ++m)
            prompt->answer(PromptAnswer::Ok);
        // The prompt records pile up over the cases too; the scan below starts from this count and
        // so sees this run alone.
        const std::size_t before = prompt->records().size();
        calibrate(*procedure);
        EXPECT_EQ(view.askedRows, c.asked);
        std::vector<QString> phases;
        for (std::size_t i = before; i < prompt->records().size(); ++i) {
            // The message ends with the letter of its phase, and that last character is what is
            // collected.
            if (prompt->records()[i].text.startsWith(QStringLiteral("Prepare to Calibrate Phase")))
                phases.push_back(prompt->records()[i].text.right(1));
        }
        const std::vector<QString> expectedPhases =
            c.phaseMessages ? std::vector<QString> {"A", "B", "C"} : std::vector<QString> {};
        EXPECT_EQ(phases, expectedPhases);
        ASSERT_TRUE(procedure->acceptEnabled());
        prompt->answer(PromptAnswer::No);
        procedure->Accept();
        const CalibrationValues v = lastRecord().values;
        const int channels = c.threePhase ? 12 : 4;
        for (int n = 0; n < 12; ++n) {
            // An external transformer on range ct leaves the voltage and one current input per
            // phase, the one at 4 - ct. With three phases and ct = 3 that is 4 - 3 = 1, so
            // channels 0, 1, 4, 5, 8 and 9 are measured and the others keep a coefficient of 0.
            const bool measured = n < channels && (c.ct == 0 || n % 4 == 0 || n % 4 == 4 - c.ct);
            EXPECT_EQ(v.chanCoef[n] != 0.0f, measured) << "channel " << n;
            if (measured) { // each phase's own gain, whether prompted or copied
                // Dividing the coefficient by the volts per point gives back the factor, to be
                // compared with the gain error of that very channel.
                EXPECT_NEAR(v.chanCoef[n] / PointVolts, 1.0 + knownCardError().gain[n], 0.000011) << n;
            }
        }
        // Row 9 is the high range of the third phase (2 * 4 + 1). It was not prompted for in this
        // mode, so its 5 has to be a reading copied from the first phase.
        if (c.threePhase && !c.abcPhase) {
            EXPECT_EQ(gridText(*procedure, 9, CalibrationProcedure::ValueColumn), QStringLiteral("5"));
        }
        EXPECT_EQ(v.externalCT, c.ct);
    }
}

// The scale typed for an external transformer is that of the input its
// range is on: the low range's channel 3, the high range's channel 1.
TEST_F(Procedure, TheTransformersScaleIsTheScaleOfTheInputOfItsRange)
{
    auto procedure = start();
    // The scale typed is 20 + ct and lands on channel 4 - ct: 21 on channel 3, 22 on channel 2, 23
    // on channel 1. Distinct numbers show up a mix-up of inputs.
    for (const int ct : {1, 2, 3}) {
        EXPECT_EQ(procedure->selectCt(ct), QStringLiteral("10")) << ct;
        procedure->scaleEdited(QString::number(20 + ct));
    }
    const auto& scales = procedure->pending().values.chanScale;
    EXPECT_EQ(scales[3], 21.0f) << "the low range's input";
    EXPECT_EQ(scales[2], 22.0f);
    EXPECT_EQ(scales[1], 23.0f) << "the high range's input";
    // Choosing a range again returns the scale typed for it, not the 10 it began with.
    EXPECT_EQ(procedure->selectCt(1), QStringLiteral("21"));
}

TEST_F(Procedure, ThreePhaseIsRefusedOnCardsThatCannotMeasureIt)
{
    struct Case {
        SimCardConfig config;
        const char* refusal;
    } cases[] = {
        {testing::cardConfig(SimFamily::NiDaq, 31), "PCMCIA card can not be used for three phase measurement."},
        {testing::cardConfig(SimFamily::Exacq, 4),
         "This model of Exacq A/D card can not be used for three phase system."},
        {testing::cardConfig(SimFamily::Daqmx),
         "This model of NI M Series A/D card can not be used for three phase system."},
    };
    installExacqDriver();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        useCard(c.config);
        auto procedure = start();
        procedure->setThreePhase(true);
        prompt->answer(PromptAnswer::Ok);
        // The refusal is the last prompt of this call, and no reading has been asked for by then.
        procedure->Calibrate();
        EXPECT_EQ(promptTexts().back(), QLatin1String(c.refusal));
        EXPECT_FALSE(procedure->acceptEnabled());
        EXPECT_TRUE(view.askedRows.empty());
        procedure->unload();
    }
}

TEST_F(Procedure, ASecondCalibrateBeforeAcceptAsksToSave)
{
    auto procedure = start();
    calibrate(*procedure);
    ASSERT_TRUE(procedure->acceptEnabled());
    prompt->answer(PromptAnswer::Yes);
    procedure->Calibrate();
    EXPECT_EQ(promptTexts().back(), QStringLiteral("Do you want to save the existing calibration?"));
    EXPECT_TRUE(procedure->acceptEnabled()) << "Yes leaves the calibration to be accepted";
    // Still the four rows of the first run: after Yes nothing is measured again.
    EXPECT_EQ(view.askedRows.size(), 4u);

    // This answer goes into the queue ahead of those calibrate adds, because the question about
    // saving comes before the start prompts.
    prompt->answer(PromptAnswer::No);
    calibrate(*procedure);
    EXPECT_EQ(view.askedRows.size(), 8u) << "No calibrates again";
}

TEST_F(Procedure, EarlyEndsStoreNothing)
{
    struct Case {
        const char* name;
        // The preparation is a function so that it runs inside the loop, after the reset of what
        // the case before left in the view.
        std::function<void()> arrange;
        QString message;
    } cases[] = {
        {"the entry dialog closed", [this] { view.closeEntryAt = 2; },
         QStringLiteral("Calibration aborted. Program will be terminated.")},
        {"a seek without a value",
         [this] {
             // A signal that is constantly zero has no period, so the frequency seek cannot come
             // to a value.
             useCard(testing::cardConfig(SimFamily::Dataq), knownCardError(),
                     std::make_shared<testing::FunctionSignal>([](int, double) { return 0.0; }));
         },
         QStringLiteral("Invalid frequency.  Please check you signal source.  Program will be terminated.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.closeEntryAt.reset();
        c.arrange();
        auto procedure = start();
        answerCalibrationStart();
        // One answer more than a normal start needs, for the message that announces the end.
        prompt->answer(PromptAnswer::Ok);
        try {
            procedure->Calibrate();
            FAIL() << "the program went on";
        } catch (const ProgramEndRequested& end) {
            // The end of the program arrives as an exception, which lets the test check the exit
            // code and go on. ExitFailed sets these ends apart from the operator's own close,
            // which gives ExitNormal.
            EXPECT_EQ(end.exitCode(), ExitFailed);
        }
        EXPECT_EQ(promptTexts().back(), c.message);
        EXPECT_EQ(calibrateRecords(), 1);
        EXPECT_FALSE(fs::exists(Paths::inSystem(Paths::CalibrationOutputFile)));
        // Puts an ordinary card back, so that a case does not inherit the silent signal.
        useCard(testing::cardConfig(SimFamily::Dataq));
    }
}

TEST_F(Procedure, AZeroScaleOrABoxThatIsNoNumberIsRefused)
{
    {
        // The inner block closes the database again before the procedure starts and reads its last
        // record.
        db::Database database(db::Database::calibrationDatabaseFile(), db::DatabaseKind::Calibration);
        db::Recordset table(database, db::Source::Calibrate);
        table.moveLast();
        table.edit();
        // The scale of channel 3 becomes 0 in the earlier record, which is where a run takes its
        // scales from.
        table.setValue(testing::cf::ChanScale + 3, 0);
        table.update();
    }
    auto procedure = start();
    prompt->answer(PromptAnswer::Ok);
    calibrate(*procedure);
    EXPECT_EQ(promptTexts().back(),
              QStringLiteral("Channel 3 cannot be calibrated: its scale or its measured signal is zero."));
    EXPECT_FALSE(procedure->acceptEnabled());

    struct Case {
        const char* box;
        // A pointer to member lets one loop spoil each of the three boxes in turn; a fresh
        // procedure per box keeps the other two valid.
        QString CalibrationProcedure::*text;
    } boxes[] = {{"Pause (ms)", &CalibrationProcedure::pauseText},
                 {"Max volt", &CalibrationProcedure::maxVoltText},
                 {"F seek time (min)", &CalibrationProcedure::seekMinutesText}};
    for (const Case& c : boxes) {
        auto fresh = start();
        (*fresh).*c.text = QStringLiteral("2x");
        // The view's counter runs on through the whole test, so it is compared with its value just
        // before the call.
        const int shown = view.equipmentShown;
        prompt->answer(PromptAnswer::Ok);
        fresh->Calibrate();
        EXPECT_EQ(promptTexts().back(), QStringLiteral("The box \"%1\" must hold a number.").arg(QLatin1String(c.box)));
        EXPECT_EQ(view.equipmentShown, shown) << "refused before anything starts";
    }
}

// A factor from which no gain follows (a reading of 0 or below 0 or none at
// all, a reading too small for the factor's five decimals, a scale below 0)
// is refused naming the channel: the calibration cannot be accepted, and
// no channel is stored with a gain of 0.
TEST_F(Procedure, AFactorThatIsNoGainIsRefusedNamingTheChannel)
{
    // The factor is the reading over the value the card decodes. A reading of 1e-6 over about 5 is
    // some 2e-7, which is 0.00000 at five decimals. A reading of -5, or a scale of -10 under a
    // good reading, gives about -1; the expected text stops at "-1.0" because the gain error
    // alters the digits after it.
    struct Case {
        const char* what;
        float reading;
        const char* scale; // typed for "External on mid range"; none: Internal
        const char* factor;
    } cases[] = {
        {"a reading of 0", 0.0f, nullptr, "0.00000"},
        {"a reading below 0", -5.0f, nullptr, "-1.0"},
        {"no reading", std::numeric_limits<float>::quiet_NaN(), nullptr, "NaN"},
        {"a reading too small", 1e-6f, nullptr, "0.00000"},
        {"a scale below 0", 5.0f, "-10", "-1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Just row 2 gets the bad reading. The voltage rows, those divisible by 4, read 230 and
        // the other currents 5, so the refusal has to name channel 2.
        view.meter = [&c](int row) { return row == 2 ? c.reading : row % 4 == 0 ? 230.0f : 5.0f; };
        auto procedure = start();
        if (c.scale) {
            procedure->selectCt(2);
            procedure->scaleEdited(QLatin1String(c.scale));
        }
        prompt->answer(PromptAnswer::Ok);
        calibrate(*procedure);
        const QString told = promptTexts().back();
        EXPECT_TRUE(told.startsWith(QStringLiteral(
            "Channel 2 (phase 1 mid range current) cannot be calibrated: its gain factor comes out as %1")
                                        .arg(QLatin1String(c.factor))))
            << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral(", and a gain must be above 0."))) << told.toStdString();
        EXPECT_FALSE(procedure->acceptEnabled());
        // The refused factor is not left in the grid, which keeps its 0.
        EXPECT_EQ(gridText(*procedure, 2, CalibrationProcedure::FactorColumn), QStringLiteral("0"));
    }
    // Checked after all the cases: none of them has added a record.
    EXPECT_EQ(calibrateRecords(), 1);
}

// No test reads the spare channels 12 to 15: their gains, kept from the
// calibration before whatever they hold, are stored and written as they are,
// and the importers take the file.
TEST_F(Procedure, AcceptKeepsTheSpareChannelsGainsOfTheCalibrationBeforeWhateverTheyHold)
{
    // Two negative values, a zero and an ordinary gain: the first three would be refused on a
    // channel that is measured.
    const std::array<float, 4> spare = {-1.0f, 0.0f, -2.5e-4f, 3.0e-4f};
    {
        db::Database database(db::Database::calibrationDatabaseFile(), db::DatabaseKind::Calibration);
        db::Recordset table(database, db::Source::Calibrate);
        // The latest record is the one changed, since a new calibration takes over its spare
        // channels from there.
        table.moveLast();
        table.edit();
        for (int k = 0; k < 4; ++k)
            table.setValue(testing::cf::ChanCoef + 12 + k, spare[k]);
        table.update();
    }
    auto procedure = start();
    calibrate(*procedure);
    ASSERT_TRUE(procedure->acceptEnabled());
    prompt->answer(PromptAnswer::No); // no copies
    procedure->Accept();
    EXPECT_EQ(procedure->calState(), 2);
    EXPECT_EQ(calibrateRecords(), 2);
    const CalibrationValues stored = lastRecord().values;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(stored.chanCoef[12 + k], spare[k]) << "channel " << 12 + k;
    const CalibrationTextFile file =
        CalibrationTextFile::parse(readBytes(Paths::inSystem(Paths::CalibrationOutputFile)));
    EXPECT_EQ(file.values, stored);
}

// A calibration made with the external transformer on the mid range leaves
// the low and high ranges at 0; the internal transformer chosen after it
// would have the tests read them. Accept refuses, naming the first, and
// nothing is stored or written.
TEST_F(Procedure, AcceptRefusesAGainOf0OnARangeTheChosenTransformerMeasures)
{
    auto procedure = start();
    procedure->selectCt(2);
    calibrate(*procedure);
    ASSERT_TRUE(procedure->acceptEnabled());
    // The run measured channels 0 and 2. With the internal transformer, channels 1 and 3 count as
    // well and still have a gain of 0; channel 1 is met first and is the one named.
    procedure->selectCt(0);
    prompt->answer(PromptAnswer::Ok);
    procedure->Accept();
    EXPECT_EQ(promptTexts().back(),
              QStringLiteral("The calibration cannot be accepted: the gain of channel 1 (phase 1 high range current) "
                             "is 0, though the calibration measures that channel: it would read 0 whatever the "
                             "signal."));
    // The refusal leaves the state at 1, so the calibration still counts as not saved.
    EXPECT_EQ(procedure->calState(), 1);
    EXPECT_EQ(calibrateRecords(), 1);
    EXPECT_FALSE(fs::exists(Paths::inSystem(Paths::CalibrationOutputFile)));
}

TEST_F(Procedure, OneRunAddsOneRecordAndClosingInStateOneAsks)
{
    auto procedure = start();
    calibrate(*procedure);
    prompt->answer(PromptAnswer::No);
    procedure->Accept();
    // Each Accept asks about copies, so the second one needs an answer of its own.
    prompt->answer(PromptAnswer::No); // the copies question
    procedure->Accept();
    EXPECT_EQ(calibrateRecords(), 2) << "a later Accept rewrites the record of this run";
    procedure->unload();
    EXPECT_EQ(calibrateRecords(), 2);

    struct Case {
        PromptAnswer answer;
        // The number of records after closing: Yes goes on without saving and leaves 2, No has the
        // pending record stored and makes 3. The order of the cases matters, because the Yes run
        // adds nothing and so both runs are numbered 9.
        int records;
    } cases[] = {{PromptAnswer::Yes, 2}, {PromptAnswer::No, 3}};
    for (const Case& c : cases) {
        auto next = start();
        EXPECT_EQ(next->pending().number, 9) << "numbered on from the accepted record";
        calibrate(*next);
        prompt->answer(c.answer);
        next->unload();
        EXPECT_EQ(promptTexts().back(), QStringLiteral("Your new calibration has not saved.  Do you want to continue?"));
        EXPECT_EQ(calibrateRecords(), c.records);
    }
    const CalibrationRecord kept = lastRecord();
    EXPECT_EQ(kept.number, 9);
    // The card serial is still 0 in a record stored by closing, where Accept in the first test
    // stored 0xBEEF.
    EXPECT_EQ(kept.pcCard, 0) << "the pending record as it stood";
}

// The operator closes the window while the seek lets the window's events
// run: the close ends the program, as a close does, and nothing is stored.
class ClosingPump final : public EventPump {
public:
    void pump() override
    {
        // Nothing happens until the test sets the procedure, so events pumped while it loads
        // cannot close it.
        if (procedure && !closed) {
            // Set before unload, which may leave by an exception, and so that a pump during the
            // closing does not unload a second time.
            closed = true;
            procedure->unload();
        }
    }
    CalibrationProcedure* procedure = nullptr;
    bool closed = false;
};

TEST_F(Procedure, ClosingTheWindowDuringTheSeekEndsTheProgram)
{
    // Declared before the procedure that is given it, so that it is destroyed after it. The
    // procedure is built by hand here to take this pump, and therefore has to be loaded
    // explicitly.
    ClosingPump closing;
    auto procedure = std::make_unique<CalibrationProcedure>(
        CalibrationProcedure::Services {cards.drivers, printer, beeper, clock, closing});
    procedure->load(view);
    procedure->seekMinutesText = QStringLiteral("0.2");
    answerCalibrationStart();
    // Armed after loading and just before Calibrate, so that the close falls within the run.
    closing.procedure = procedure.get();
    try {
        procedure->Calibrate();
        FAIL() << "the program went on";
    } catch (const ProgramEndRequested& end) {
        EXPECT_EQ(end.exitCode(), ExitNormal);
    }
    EXPECT_TRUE(closing.closed);
    EXPECT_EQ(calibrateRecords(), 1);
}

} // namespace
} // namespace harlo
