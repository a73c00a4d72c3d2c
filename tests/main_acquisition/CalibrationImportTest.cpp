/*
 * Checks how a calibration text file becomes a numbered record in the calibration table, and what
 * the program is left with when it does not. A test writes a file into a temporary system folder,
 * queues the operator's answers, calls load(), and then compares the table, the CalibrationState,
 * the recorded prompts and what the fake StartUp was told. The importer is built once on the
 * fixture's own objects, so tests change card, drivers, state and startUp in place between loads.
 * Answers have to be queued before the load that will ask for them. Records pile up in one
 * database within a test, so later counts build on earlier loads.
 */
#include "CalibrationImport.h"

#include "AcquisitionTesting.h"
#include "CalibrationFields.h"
#include "CalibrationFileSample.h"
#include "CalibrationTextFile.h"
#include "ChannelCoding.h"
#include "Database.h"
#include "Paths.h"
#include "Recordset.h"
#include "SimulatedCards.h"
#include "TempFolder.h"
#include "WholeFile.h"

#include <QDate>
#include <QTime>
#include <array>
#include <fstream>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace harlo {
namespace {

namespace cf = db::calibration_field;

// The run-mode choice and flag files of the start-up, as the import sees
// them: the card is real with the given serial, or simulation was chosen.
class StartUp : public CalibrationImportHost {
public:
    // Notes the oper_param2 before answering, which shows whether the import found a stored
    // record: nullopt before the first one, the record's value afterwards. In simulation the
    // answer is 0 whatever serial holds.
    int32_t SelectRunMode(std::optional<int32_t> lastOperParam2) override
    {
        operParam2Seen.push_back(lastOperParam2);
        return realAD ? serial : 0;
    }
    bool RealAD() const override { return realAD; }
    // Nothing here sets it back to false, so a false after several loads holds for all of them.
    void setReplayOnly() override { replayOnly = true; }
    // Requests are collected instead of written to disk, so a test can check the value, the path
    // and also that no flag was asked for.
    void CreateFlagFile(int16_t flag, const std::filesystem::path& path) override { flags.push_back({flag, path}); }

    // The defaults describe a real card whose serial equals the sample file's "BEE" read as
    // hexadecimal (0xBEE is 3054), so a test that changes neither gets no mismatch question.
    bool realAD = true;
    int32_t serial = 0xBEE;
    bool replayOnly = false;
    std::vector<std::optional<int32_t>> operParam2Seen;
    std::vector<std::pair<int16_t, std::filesystem::path>> flags;
};

// The default time is the 13:05:09 that the tests look for in the record and in the messages.
// Tests pass another time when the file must count as a new calibration and not as the one already
// stored.
CalibrationTextFile calibrationFile(const std::string& serial = "BEE", const std::string& time = "1:05:09 PM")
{
    return testing::calibrationFileSample(serial, time);
}

class CalibrationImportTest : public testing::AcquisitionTest {
protected:
    void install(const CalibrationTextFile& file, std::string_view name = Paths::CalibrationImportFile)
    {
        writeCalibrationTextFile(Paths::inSystem(name), file);
    }
    void load() { importer.LoadCalibration(Paths::inSystem(Paths::CalibrationImportFile)); }
    int records() { return db::Recordset(database, db::Source::Calibration).recordCount(); }
    // Gives the newest import, as each new calibration is expected at the end of the table. Where
    // an empty table would blur the result, the tests assert the count first.
    db::Recordset last()
    {
        db::Recordset record(database, db::Source::Calibration);
        record.moveLast();
        return record;
    }
    // Assigns into the existing drivers and card, because the importer was constructed with these
    // very objects; new local ones would not reach it. The simulated cards stay in a member so
    // that a test can read the call log after the load. ExacqBoard is filled in by hand, as no
    // card detection runs here.
    void useCard(SimCardConfig config, int32_t cardCode)
    {
        cards = SimulatedCards::make(config, ChannelCoding(), clock);
        drivers = cards.drivers;
        card.CardCode = cardCode;
        card.ExacqBoard = 1;
    }

    // Members are built in this order and destroyed in reverse: the folders must exist before the
    // environment variables name them, and the database file lies in the program folder, so it has
    // to be closed before that folder goes. The importer comes last because it takes the objects
    // above it.
    harlo::testing::TempFolder program, system;
    harlo::testing::ScopedEnv home {"HARLO_HOME", program.path().string()};
    harlo::testing::ScopedEnv systemDir {"HARLO_SYSTEM_DIR", system.path().string()};
    db::Database database {program.path() / "test_summary.db", db::DatabaseKind::Test};
    VirtualClock clock;
    SimulatedCards cards {CardDrivers::allAbsent(), nullptr};
    CardDrivers drivers = CardDrivers::allAbsent();
    // With a DAQmx card and no driver present, the card serial that the import compares is the one
    // StartUp returns. Only the tests for Exacq and Dataq cards need a simulated driver to answer
    // for it.
    CardState card {DaqmxCard, 1, 1, 0, "Dev1", 0};
    StartUp startUp;
    CalibrationState state;
    CalibrationImport importer {drivers, card, database, startUp, state};
};

TEST_F(CalibrationImportTest, TheFirstFileBecomesRecordOne)
{
    install(calibrationFile());
    load();
    ASSERT_EQ(records(), 1);
    db::Recordset record = last();
    EXPECT_EQ(record.int16(cf::CalibrationNum), 1);
    EXPECT_EQ(record.int32(cf::PcCard), 0xBEE);
    EXPECT_EQ(record.value(cf::Date).toDate(), QDate(2024, 3, 7));
    EXPECT_EQ(record.value(cf::Time).toTime(), QTime(13, 5, 9));
    // Each per-channel value takes sixteen consecutive fields, so base + 15 is the last channel.
    // Checking the far end would show a group that is shifted or cut short.
    EXPECT_EQ(record.single(cf::ChanScale + 15), 115.0f);
    EXPECT_EQ(record.int16(cf::ChanOffset), -8);
    EXPECT_EQ(record.single(cf::ImpPair + 15), 7.5f);
    EXPECT_EQ(record.int32(cf::BaseFreq), 16000000);
    EXPECT_EQ(record.int16(cf::ExternalCT), 1);
    EXPECT_EQ(record.text(cf::CalBy), "J. Doe");
    EXPECT_EQ(record.text(cf::UpdateBy), "None") << "fields 77 to 81 keep the table's defaults";
    EXPECT_EQ(state.CalibrateNum, 1);
    // The run mode was asked for exactly once, and with nothing, as the table was still empty at
    // that moment.
    EXPECT_EQ(startUp.operParam2Seen, (std::vector<std::optional<int32_t>> {std::nullopt}));
    EXPECT_TRUE(prompt->records().empty());
}

// No test reads the spare channels 12 to 15: a file whose spare gains are
// below 0 or 0, as a calibration before may have left them, is imported with
// them as they are.
TEST_F(CalibrationImportTest, TheSpareChannelsGainsAreImportedWhateverTheyHold)
{
    CalibrationTextFile file = calibrationFile();
    // A plain negative, a zero, a small fraction and a huge magnitude. The comparison below is
    // exact, so each value must also survive being written as text and read back as a float.
    const std::array<float, 4> spare = {-1.0f, 0.0f, -2.5e-4f, -3.0e30f};
    for (int k = 0; k < 4; ++k)
        file.values.chanCoef[12 + k] = spare[k];
    install(file);
    load();
    ASSERT_EQ(records(), 1);
    db::Recordset record = last();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(record.single(cf::ChanCoef + 12 + k), spare[k]) << "channel " << 12 + k;
    EXPECT_EQ(state.CalibrateNum, 1);
    EXPECT_TRUE(prompt->records().empty()) << "nothing refused";
}

// A repeated load must find the stored record and reuse its number. One second's difference in the
// time is enough for a new record, and so is another card serial with the date and time unchanged.
TEST_F(CalibrationImportTest, TheSameFileAgainAddsNothingAndAChangeAddsTheNextNumber)
{
    install(calibrationFile());
    load();
    load();
    EXPECT_EQ(records(), 1);
    EXPECT_EQ(state.CalibrateNum, 1);
    EXPECT_EQ(startUp.operParam2Seen.back(), 0) << "the stored record's oper_param2";

    install(calibrationFile("BEE", "1:05:10 PM"));
    load();
    EXPECT_EQ(records(), 2);
    EXPECT_EQ(state.CalibrateNum, 2);

    startUp.serial = 0xBEF; // the same date and time on another card
    install(calibrationFile("BEF", "1:05:10 PM"));
    load();
    EXPECT_EQ(records(), 3);
    EXPECT_EQ(state.CalibrateNum, 3);
    EXPECT_TRUE(prompt->records().empty());
}

// The question comes before the record is added: Yes stores the file, while No ends the program
// with the table as it was. Both serials appear in the text as hexadecimal digits without a
// prefix.
TEST_F(CalibrationImportTest, AnotherCardsCalibrationIsQuestioned)
{
    install(calibrationFile("BEE"));
    startUp.serial = 0x1F2E;
    prompt->answer(PromptAnswer::Yes);
    load();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "A/D card mismatch");
    EXPECT_EQ(prompt->records()[0].text, "The calibration data is for A/D card #BEE\n"
                                         "but the A/D card in this computer is #1F2E\n"
                                         "Do you want to continue?  The tests may be invalid.");
    EXPECT_EQ(prompt->records()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(records(), 1) << "Yes goes on with the file";

    prompt->answer(PromptAnswer::No);
    install(calibrationFile("BEE", "2:00:00 PM"));
    EXPECT_THROW(load(), ProgramEndRequested);
    EXPECT_EQ(records(), 1);

    // The file turned down with No still lies in the system folder, so this load reads the 2:00:00
    // PM calibration again and now stores it as the second record. No answer is queued, as nothing
    // may be asked.
    startUp.realAD = false; // simulation: no card to compare with
    load();
    EXPECT_EQ(records(), 2);
    // The fixture started with DaqmxCard, so the import itself must have changed the card code
    // once simulation was chosen.
    EXPECT_EQ(card.CardCode, NoCard);
}

TEST_F(CalibrationImportTest, WithoutAFileOrACalibrationOnlyReplayIsLeft)
{
    // One Ok for each of the two messages: the first says that the file is missing, the second
    // that no stored calibration can stand in for it.
    prompt->answer(PromptAnswer::Ok);
    prompt->answer(PromptAnswer::Ok);
    load();
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].title, "Missing calibration data");
    EXPECT_EQ(prompt->records()[0].text.toStdString(),
              "Please install A/D card's calibration file in the root directory\n\nThere is no calibration file: "
              "neither " + Paths::inSystem(Paths::CalibrationImportFile).string() + " nor "
                  + Paths::inSystem(Paths::CalibrationOutputFile).string() + " is there.");
    EXPECT_EQ(prompt->records()[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompt->records()[1].title, "Calibration data missing");
    EXPECT_EQ(prompt->records()[1].text,
              "No calibration data exists.  Program can only be used for replay. If you have an existing\n"
              "calibration from HARLO 1.x, please run config.exe first then run this program.");
    EXPECT_TRUE(startUp.replayOnly);
    EXPECT_TRUE(startUp.flags.empty()) << "nothing else is derived";
}

TEST_F(CalibrationImportTest, WithoutAFileTheStoredCalibrationHoldsAndIsChecked)
{
    install(calibrationFile());
    load();
    std::filesystem::remove(Paths::inSystem(Paths::CalibrationImportFile));
    // The stored record is for BEE, so the missing file's message is followed by the mismatch
    // question, which is answered with No. The comparison therefore applies to a stored
    // calibration as well as to a fresh file.
    startUp.serial = 0xC0DE;
    prompt->answer(PromptAnswer::Ok);
    prompt->answer(PromptAnswer::No);
    EXPECT_THROW(load(), ProgramEndRequested);
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[1].text, "The calibration data is for A/D card #BEE\n"
                                         "but the A/D card in this computer is #C0DE\n"
                                         "Do you want to continue?  The tests may be invalid.");

    startUp.serial = 0xBEE;
    // Emptied so that the number 1 below must come from the stored record and not from the first
    // load. Only one Ok is needed now, because the serials agree again.
    state = CalibrationState {};
    prompt->answer(PromptAnswer::Ok);
    load();
    EXPECT_EQ(state.CalibrateNum, 1);
    EXPECT_FALSE(startUp.replayOnly);
}

// Every file here carries a new time, so it cannot pass as the calibration already stored; it has
// to be turned down for its content.
TEST_F(CalibrationImportTest, AMalformedFileLeavesTheStoredCalibration)
{
    install(calibrationFile());
    load();
    // "1G" is not a hexadecimal number. "80000000" is one, but it is 2147483648, one more than the
    // largest int32_t, and the serial is kept in an int32_t field.
    for (const char* serial : {"1G", "80000000"}) {
        install(calibrationFile(serial, "4:00:00 PM"));
        prompt->answer(PromptAnswer::Ok);
        load();
        EXPECT_EQ(prompt->records().back().title, "Missing calibration data") << serial;
    }
    CalibrationTextFile badDate = calibrationFile("BEE", "4:00:00 PM");
    // No order of day and month makes this a date, since neither 31 can be a month.
    badDate.date = "31/31/2024";
    install(badDate);
    prompt->answer(PromptAnswer::Ok);
    load();
    CalibrationTextFile longText = calibrationFile("BEE", "4:00:00 PM");
    // The text file can carry sixty characters, but the record cannot be saved with them. This
    // failure comes later than the others, when the record is being added, so a half-made record
    // must not stay behind.
    longText.values.calBy = std::string(60, 'x');
    install(longText);
    prompt->answer(PromptAnswer::Ok);
    load();
    EXPECT_EQ(records(), 1) << "a record that could not be saved is not kept";
    // Two serials, one date and one long text give one message each. A second message would mean
    // that the stored calibration had been lost.
    EXPECT_EQ(prompt->records().size(), 4u);
}

struct RefusedFile {
    const char* what;
    // Called from the loop with the importers' path, after whatever stood there has been removed.
    std::function<void(const std::filesystem::path& file)> make;
    std::string reason; // empty: the reader's own, which its tests spell out
};

// Why the calibration text file's reader refuses a file's content.
std::string readerRefusal(const std::filesystem::path& file)
{
    // Neither "not read: " nor "taken" begins with "on line " or "the file ", so the prefix check
    // in the loop fails for a case whose file could not be read or was accepted after all.
    std::string whyNot;
    const std::optional<std::string> content = readWholeFile(file, &whyNot);
    if (!content)
        return "not read: " + whyNot;
    try {
        CalibrationTextFile::parse(*content);
    } catch (const CalibrationFileError& error) {
        return error.what();
    }
    return "taken";
}

// A file under the importers' name that is refused is named with the line
// and the reason; the stored calibration holds, and the operator is told
// which one the tests use.
TEST_F(CalibrationImportTest, ARefusedFileIsNamedWithTheLineAndTheReasonAndTheStoredCalibrationIsNamed)
{
    // The good file keeps the calibration program's own name for the whole test, while each
    // refused file appears under the importers' name. A refusal must be reported even though a
    // readable file lies beside it.
    install(calibrationFile(), Paths::CalibrationOutputFile);
    load();
    ASSERT_EQ(records(), 1);
    // The inner lambda captures channel and gain by value, as it runs only in the loop, long after
    // this call has returned.
    const auto withGain = [](int channel, float gain) {
        return [channel, gain](const std::filesystem::path& file) {
            CalibrationTextFile text = calibrationFile("BEE", "4:00:00 PM");
            text.values.chanCoef[channel] = gain;
            writeCalibrationTextFile(file, text);
        };
    };
    // Binary mode writes the bytes unchanged, which matters for the "\r\n" line ends and for the
    // NUL in the binary case.
    const auto withContent = [](std::string content) {
        return [content](const std::filesystem::path& file) { std::ofstream(file, std::ios::binary) << content; };
    };
    const std::string good = calibrationFile("BEE", "4:00:00 PM").format();
    // The not-a-number case swaps the seven characters of "0.00015" for "nan" and leaves the rest
    // of the text intact. The short file keeps the first line with its two line-end characters.
    // The binary content passes its length of 4, since the NUL would otherwise end the string
    // early.
    const RefusedFile cases[] = {
        {"the external transformer's range's gain at 0", withGain(3, 0.0f), ""},
        {"the voltage gain at 0", withGain(0, 0.0f), ""},
        {"a gain below 0", withGain(4, -1.5e-4f), ""},
        {"a gain that is not a number", withContent(std::string(good).replace(good.find("0.00015"), 7, "nan")), ""},
        {"a short file", withContent(good.substr(0, good.find("\r\n") + 2)), ""},
        {"a binary file", withContent(std::string("\x1f\x8b\x08\0", 4)), ""},
        {"a link", [](const std::filesystem::path& file) { std::filesystem::create_symlink("/etc/hostname", file); },
         "the file is a symbolic link, which is not followed"},
    };
    for (const RefusedFile& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = Paths::inSystem(Paths::CalibrationImportFile);
        // Removes a link itself and not its target, and does nothing when the name is free. The
        // link case needs the name to be free, because create_symlink fails on an existing one.
        std::filesystem::remove(file);
        c.make(file);
        const std::string reason = c.reason.empty() ? readerRefusal(file) : c.reason;
        EXPECT_TRUE(reason.starts_with("on line ") || reason.starts_with("the file ")) << reason;
        // Without this the number from the previous case would satisfy the check below even if
        // this load set nothing.
        state = CalibrationState {};
        prompt->answer(PromptAnswer::Ok);
        load();
        ASSERT_FALSE(prompt->records().empty());
        EXPECT_EQ(prompt->records().back().title, "Missing calibration data");
        EXPECT_EQ(prompt->records().back().text.toStdString(),
                  "Please install A/D card's calibration file in the root directory\n\nThe calibration file "
                      + file.string() + " is refused: " + reason
                      + ".\nThe tests use the stored calibration #1 of 2024-03-07 13:05:09.");
        EXPECT_EQ(records(), 1);
        EXPECT_EQ(state.CalibrateNum, 1);
        EXPECT_FALSE(startUp.replayOnly);
    }
}

// Without a stored calibration a refused file leaves only replay, as no file
// does, and still says why.
TEST_F(CalibrationImportTest, ARefusedFileWithoutAStoredCalibrationLeavesOnlyReplayAndSaysWhy)
{
    CalibrationTextFile file = calibrationFile();
    // One zero gain on a measured channel refuses the whole file; the reason names the line, the
    // channel and what it measures. On the spare channels the same 0 is accepted.
    file.values.chanCoef[2] = 0.0f;
    file.values.externalCT = 0;
    install(file);
    prompt->answer(PromptAnswer::Ok);
    prompt->answer(PromptAnswer::Ok);
    load();
    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].text.toStdString(),
              "Please install A/D card's calibration file in the root directory\n\nThe calibration file "
                  + Paths::inSystem(Paths::CalibrationImportFile).string()
                  + " is refused: on line 4, the gain of channel 2 (phase 1 mid range current) is 0, though the "
                    "calibration measures that channel: it would read 0 whatever the signal.");
    EXPECT_EQ(prompt->records()[1].title, "Calibration data missing");
    EXPECT_EQ(records(), 0);
    EXPECT_TRUE(startUp.replayOnly);
}

// load() still passes the importers' name, which does not exist here, so the single record shows
// that the importer itself turned to the other name.
TEST_F(CalibrationImportTest, TheCalibrationProgramsOwnNameIsReadWhenTheOtherIsMissing)
{
    install(calibrationFile(), Paths::CalibrationOutputFile);
    load();
    EXPECT_EQ(records(), 1);
}

TEST_F(CalibrationImportTest, AFileOfAnotherUserIsNotImported)
{
    // In an ordinary run the test is skipped, because chown to another user needs root.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    install(calibrationFile());
    // Asserted, since a file that kept its owner would be imported and the checks below would fail
    // for the wrong reason.
    ASSERT_EQ(::chown(Paths::inSystem(Paths::CalibrationImportFile).c_str(), 65534, 65534), 0);
    prompt->answer(PromptAnswer::Ok);
    prompt->answer(PromptAnswer::Ok);
    load();
    EXPECT_EQ(records(), 0);
    EXPECT_TRUE(startUp.replayOnly);
}

TEST_F(CalibrationImportTest, ExacqCardsCompareTheSerialTexts)
{
    SimCardConfig config;
    config.family = SimFamily::Exacq;
    config.deviceType = 4;
    config.serialText = "SN-1234567";
    useCard(config, ExacqCard);
    // A comparison with this 0 would raise the mismatch question. None appears, so the serial must
    // come from the driver's text, with "SN-" left out: 1234567 on both sides.
    startUp.serial = 0; // the detection reads no Exacq serial
    install(calibrationFile("1234567"));
    load();
    EXPECT_TRUE(prompt->records().empty());
    EXPECT_EQ(last().int32(cf::PcCard), 0x1234567) << "decimal digits read as hexadecimal";

    install(calibrationFile("7654321", "3:00:00 PM"));
    prompt->answer(PromptAnswer::Yes);
    load();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, "The calibration data is for A/D card #7654321\n"
                                         "but the A/D card in this computer is #1234567\n"
                                         "Do you want to continue?  The tests may be invalid.");
}

TEST_F(CalibrationImportTest, DataqCardsAreAskedForTheirSerialAgain)
{
    SimCardConfig config;
    config.family = SimFamily::Dataq;
    config.serial = 0xBEE;
    useCard(config, DataqCard);
    startUp.serial = 0x999; // what the detection said; the driver says BEE
    install(calibrationFile("BEE"));
    load();
    EXPECT_TRUE(prompt->records().empty());
    // The whole log is compared, so the driver must be opened, read once and closed again. The
    // read is di_info32 here, where the detection's test expects di_info.
    EXPECT_EQ(cards.card->calls().entries(),
              (std::vector<std::string> {"di_open()", "di_info32([112])", "di_close()"}));
}

TEST_F(CalibrationImportTest, TheBaseClockChoosesTheSimulationFolderAndTheFlag)
{
    struct Case {
        bool realAD;
        int32_t cardCode;
        int32_t baseFreq;
        std::optional<int16_t> flag;
        std::string_view folder; // empty: unchanged
    };
    // The clock is rounded to whole MHz, halves to the even number: 16.4 and 16.5 both give 16,
    // while 17.5 gives 18, which like 10 chooses nothing. The flag turns round with the mode: 20
    // MHz gives 1 on a real card but 0 in simulation, and 16 MHz the reverse. Only simulation
    // changes the folder.
    const Case cases[] = {
        {true, DataqCard, 20000000, 1, ""},
        {true, DaqmxCard, 16000000, 0, ""},
        {false, NoCard, 16000000, 1, Paths::SimuDataFolder},
        {false, NoCard, 16400000, 1, Paths::SimuDataFolder},
        {false, NoCard, 16500000, 1, Paths::SimuDataFolder}, // 16.5 MHz rounds to the even 16
        {false, NoCard, 20000000, 0, Paths::SimuDataPciFolder},
        {false, NoCard, 10000000, std::nullopt, ""},
        {false, NoCard, 17500000, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseFreq);
        SimCardConfig config;
        config.family = SimFamily::Dataq;
        config.serial = 0xBEE;
        useCard(config, c.cardCode);
        startUp.realAD = c.realAD;
        // Each case expects exactly one request or none, so those of the case before must go.
        startUp.flags.clear();
        // A folder the import would not choose, which makes "left alone" distinguishable from
        // "set".
        state.SimuDataDir = "unchanged";
        // Keeps the hour between 1 and 11: 16000000 gives 160, 160 % 11 is 6, so 7:00:00 AM. The
        // two 16 MHz cases therefore install the same file, and the second must still get its flag
        // and folder although its calibration is already stored.
        CalibrationTextFile file = calibrationFile("BEE", std::to_string(1 + (c.baseFreq / 100000) % 11) + ":00:00 AM");
        file.values.baseFreq = c.baseFreq;
        install(file);
        load();
        if (c.flag) {
            ASSERT_EQ(startUp.flags.size(), 1u);
            EXPECT_EQ(startUp.flags[0].first, *c.flag);
            EXPECT_EQ(startUp.flags[0].second, Paths::inSystem(Paths::AverageFlag));
        } else {
            EXPECT_TRUE(startUp.flags.empty());
        }
        EXPECT_EQ(state.SimuDataDir, c.folder.empty() ? std::filesystem::path("unchanged") : Paths::inProgram(c.folder));
    }
}

TEST_F(CalibrationImportTest, ThreePhaseSystemFollowsTheCardFamily)
{
    struct Case {
        int32_t cardCode;
        float channel5Coef;
        bool before, after;
    };
    // NiDaqCard follows channel 5: a gain of 0 means one phase, any of the others here three. The
    // Exacq and DAQmx codes decide by themselves, whatever the gain says, and start from the
    // opposite value to prove that it is written. For the last two codes the value comes out as it
    // went in.
    const Case cases[] = {
        {NiDaqCard, 0.0f, true, false},    {NiDaqCard, 1e-4f, false, true},    {ExacqCard, 1e-4f, true, false},
        {ExacqThreePhaseCard, 0.0f, false, true}, {DaqmxCard, 1e-4f, true, false}, {DaqmxFastCard, 0.0f, false, true},
        {DataqCard, 1e-4f, true, true},    {NiDaqIntervalCard, 1e-4f, false, false},
    };
    int hour = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cardCode);
        SimCardConfig config;
        config.family = c.cardCode == DataqCard ? SimFamily::Dataq : SimFamily::Exacq;
        config.deviceType = 4;
        config.serial = 0xBEE;
        config.serialText = "BEE";
        useCard(config, c.cardCode);
        startUp.serial = 0;
        state.ThreePhaseSystem = c.before;
        CalibrationTextFile file = calibrationFile(c.cardCode == ExacqCard || c.cardCode == ExacqThreePhaseCard ? "0" : "BEE",
                                                   std::to_string(hour++) + ":00:00 AM");
        // Without a gain on channel 5 the calibration is of one phase: the
        // calibration program leaves phases 2 and 3 at 0.
        if (c.channel5Coef == 0.0f)
            for (int channel = 4; channel < 12; ++channel)
                file.values.chanCoef[channel] = 0.0f;
        // Set after the loop, which covers channels 4 to 11 and so would wipe out a gain given to
        // channel 5 earlier.
        file.values.chanCoef[5] = c.channel5Coef;
        install(file);
        // Ready in case the serials are questioned, since several cases do not match on purpose or
        // by their zero serial. Whether the question came is not checked here.
        prompt->answer(PromptAnswer::Yes);
        load();
        EXPECT_EQ(state.ThreePhaseSystem, c.after);
    }
}

} // namespace
} // namespace harlo
