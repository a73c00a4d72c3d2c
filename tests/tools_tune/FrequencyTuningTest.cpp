/*
 * Runs the tool that measures a card's base clock against simulated cards and checks where the
 * value goes. A seek produces the value; the normal mode stores it in the last calibration record,
 * and the Cal mode writes it to a result file between load and unload. The tests share the
 * fixture's cards, prompt, clock and system folder. Each puts the machine and the card in place
 * before it creates the tool, sets family and minutes before the seek, and queues an answer before
 * a call that shows a message through the fixture's prompt.
 */
#include "AD.h"

#include "TuningTesting.h"

#include "CalibrationFields.h"
#include "CardMessages.h"
#include "RawConnection.h"
#include "SystemFile.h"

#include <QDateTime>
#include <sys/stat.h>

namespace harlo {
namespace {

namespace cf = db::calibration_field;
using testing::cardConfig;

class FrequencyTuningTest : public testing::TuningTest {
protected:
    std::string resultFile() const
    {
        // The fallback text keeps a missing file apart from an empty one, which reads as "" and is
        // a valid state in the Cal mode after load.
        return readSystemFile(Paths::inSystem(Paths::TunedFrequencyFile)).value_or("(no file)");
    }
};

// The one word "Cal": the Cal mode; no words, and any other words, the
// normal mode, and only those other words are named as not taken.
TEST(FrequencyTuningCommandLine, OnlyTheOneWordCalSelectsTheCalMode)
{
    EXPECT_TRUE(FrequencyTuning::isCalMode("Cal"));
    EXPECT_TRUE(FrequencyTuning::wordsNotTaken("Cal").isEmpty());
    EXPECT_FALSE(FrequencyTuning::isCalMode(""));
    EXPECT_TRUE(FrequencyTuning::wordsNotTaken("").isEmpty());
    // Case, an extra word and even a leading space each spoil the match: the words are compared
    // whole and are not trimmed.
    for (const QString words : {"cal", "Cal x", "CAL", " Cal", "foo bar"}) {
        EXPECT_FALSE(FrequencyTuning::isCalMode(words)) << words.toStdString();
        EXPECT_EQ(FrequencyTuning::wordsNotTaken(words).toStdString(),
                  "\"" + words.toStdString() +
                      "\" is not taken: only the one word \"Cal\", written so, starts the Cal mode; the normal mode "
                      "starts.");
    }
}

TEST(FrequencyTuningRefusal, AValueMoreThanOnePercentFromTheNominalClockIsRefused)
{
    struct Case {
        int32_t value;
        int32_t family;
        bool refused;
    };
    // One percent of 16000000 is 160000, so 16160000 and 15840000 are the last values accepted and
    // one hertz further is refused. The Exacq and NI-DAQ families are measured against 20000000,
    // which puts their limits at 19800000 and 20200000.
    const Case cases[] = {
        {16000500, DataqCard, false}, {16160000, DataqCard, false}, {16160001, DataqCard, true},
        {15840000, DataqCard, false}, {15839999, DataqCard, true},  {19800000, ExacqCard, false},
        {20200001, NiDaqCard, true},  {0, ExacqCard, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrequencyTuning::refusal(c.value, c.family).has_value(), c.refused) << c.value;
    EXPECT_EQ(FrequencyTuning::refusal(16160001, DataqCard),
              "The base frequency 16160001 Hz is more than 1 % from the card's nominal 16000000 Hz.  "
              "The database is not changed.");
}

TEST_F(FrequencyTuningTest, ASeekShowsTheClockFoundOnEachOfferedFamily)
{
    // Needed for the Exacq case: a seek on that family without the driver file ends the program.
    installExacqDriver();
    struct Case {
        SimCardConfig config;
        int32_t family;
        double trueClock;
    };
    // The DATAQ and NI-DAQ clocks are set off their nominal 16 and 20 MHz, so a seek that merely
    // returned the nominal value would miss the 1 Hz tolerance.
    SimCardConfig dataq = cardConfig(SimFamily::Dataq);
    dataq.baseClock = 16000300.0;
    SimCardConfig nie = cardConfig(SimFamily::NiDaq, 36);
    nie.baseClock = 20001000.0;
    // The Exacq seek counts the card's 30720 points a second as 32000.
    const Case cases[] = {{dataq, DataqCard, 16000300.0}, {nie, NiDaqCard, 20001000.0},
                          {cardConfig(SimFamily::Exacq, 4), ExacqCard, 20000000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        useCard(c.config);
        auto tool = tuning();
        tool->family = c.family;
        tool->minutes = 1.0;
        int changes = 0;
        tool->changed = [&] { ++changes; };
        tool->seek();
        ASSERT_TRUE(tool->found());
        EXPECT_NEAR(*tool->found(), c.trueClock, 1.0);
        // One minute of seeking gives 60 values, one for each second of it. The callback runs once
        // more because the old value is cleared first.
        EXPECT_EQ(tool->iterations(), 60);
        EXPECT_EQ(changes, 61) << "cleared, then each value";
        EXPECT_TRUE(tool->canUpdate());
        // Stopping after the end stops the stopped card again, harmlessly.
        tool->stopSeeking();
        tool->stopSeeking();
    }
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(FrequencyTuningTest, StopSeekingStopsTheCardAndEndsTheSeekAfterItsBlock)
{
    useCard(cardConfig(SimFamily::Dataq));
    auto tool = tuning();
    tool->family = DataqCard;
    // The callback runs inside seek(), so the stop arrives while the seek is still going on.
    // Without it the seek would run on past the second value.
    tool->changed = [&] {
        if (tool->iterations() == 2)
            tool->stopSeeking();
    };
    tool->seek();
    EXPECT_EQ(tool->iterations(), 2);
    EXPECT_FALSE(tool->seeking());
    const std::vector<std::string>& calls = cards.card->calls().entries();
    // Only the calls from the first stop onwards are counted; blocks copied before it are
    // expected.
    const auto stop = std::find(calls.begin(), calls.end(), "di_stop_scan()");
    ASSERT_NE(stop, calls.end());
    EXPECT_EQ(std::count(stop, calls.end(), "di_copy_buffer(0, [65532], 2000)"), 0) << "a block read after the stop";
}

TEST_F(FrequencyTuningTest, UpdateWritesTheClockWhoAndWhenIntoTheLastCalibration)
{
    // Two equal records, so that the checks below can tell an update of the last one from an
    // update of the first or of both.
    addCalibration(16000000);
    addCalibration(16000000);
    SimCardConfig config = cardConfig(SimFamily::Dataq);
    config.baseClock = 16000500.0;
    useCard(config);
    auto tool = tuning();
    tool->family = DataqCard;
    tool->minutes = 1.0;
    tool->seek();
    ASSERT_TRUE(tool->found());
    // Taken from the same simulated clock that the tool uses, after the seek and right before the
    // update, so it must equal the date and time stored.
    const QDateTime readAt = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count());
    EXPECT_TRUE(tool->updateDatabase());

    db::Database database(db::Database::testDatabaseFile(), db::DatabaseKind::Test);
    {
        db::Recordset calibration(database, db::Source::Calibration);
        ASSERT_EQ(calibration.recordCount(), 2);
        EXPECT_EQ(calibration.int32(cf::BaseFreq), 16000000) << "the first record stays";
        calibration.moveLast();
        EXPECT_EQ(calibration.int32(cf::BaseFreq), *tool->found());
        EXPECT_EQ(calibration.text(cf::UpdateBy), "F tuning");
        EXPECT_EQ(calibration.value(cf::UpdateDate).toDate(), readAt.date());
        // The time is rebuilt from hour, minute and second because the stored one has no
        // milliseconds; comparing with readAt.time() directly could fail on them.
        EXPECT_EQ(calibration.value(cf::UpdateTime).toTime(), QTime(readAt.time().hour(), readAt.time().minute(),
                                                                   readAt.time().second()));
    }

    // The main program then samples a DATAQ card by the stored clock.
    CardDrivers drivers = cards.drivers;
    CardState state;
    state.CardCode = DataqCard;
    AD ad(drivers, state, database, clock);
    AcquisitionSetup setup;
    setup.test_cat = 1;
    setup.AnalysisCode = 16;
    setup.duration = 1.0f;
    ad.Prepare(setup, {});
    // The setup reads the stored clock back as a float. A value near 16000500 lies below 2^24 =
    // 16777216, where a float holds each integer exactly, so the comparison needs no tolerance.
    EXPECT_EQ(ad.parameters().BaseClock, float(*tool->found()));
}

TEST_F(FrequencyTuningTest, NothingIsWrittenWithoutACalibrationOrWithoutAValue)
{
    useCard(cardConfig(SimFamily::Dataq));
    auto tool = tuning();
    EXPECT_FALSE(tool->canUpdate());
    // Without a value the update gives up silently, whereas with a value but no calibration record
    // it shows a message. In neither case may a record be added.
    EXPECT_FALSE(tool->updateDatabase()) << "no value found yet";
    EXPECT_TRUE(prompt->records().empty());

    tool->family = DataqCard;
    tool->minutes = 0.1;
    tool->seek();
    ASSERT_TRUE(tool->found());
    prompt->answer(PromptAnswer::Ok);
    EXPECT_FALSE(tool->updateDatabase());
    EXPECT_EQ(promptTexts(), std::vector<QString> {"No calibration data in the data base"});
    db::Database database(db::Database::testDatabaseFile(), db::DatabaseKind::Test);
    EXPECT_EQ(db::Recordset(database, db::Source::Calibration).recordCount(), 0);

    // A seek that finds nothing leaves nothing to store, after a value too.
    cards = simulated(cardConfig(SimFamily::Dataq),
                      std::make_shared<testing::FunctionSignal>([](int, double) { return 0.0; }));
    auto silent = tuning();
    silent->family = DataqCard;
    silent->minutes = 0.1;
    silent->seek();
    EXPECT_FALSE(silent->found());
    EXPECT_FALSE(silent->canUpdate());
}

// A message that the operator leaves open: while it is, another program (the
// configuration editor, the main program) tries to write the test database,
// without waiting.
class MessageLeftOpen final : public Prompt {
public:
    // One message, with the answer to whether a second connection could write at the moment it was
    // shown.
    struct Shown {
        QString text;
        bool othersCouldWrite;
    };
    std::vector<Shown> shown;

protected:
    PromptAnswer showMessage(const QString&, const QString& text, PromptButtons, PromptIcon,
                             std::optional<PromptAnswer>) override
    {
        // The probe has to run here, inside the call, since this is the only time at which the
        // message counts as open. Ok then lets the tool go on.
        shown.push_back({text, anotherProgramCanWrite()});
        return PromptAnswer::Ok;
    }
    std::optional<QString> askInput(const QString&, const QString&, const QString&) override { return {}; }
    QString askOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString askSaveFileName(const QString&, const QString&, const QString&) override { return {}; }

private:
    static bool anotherProgramCanWrite()
    {
        const testing::RawConnection other(db::Database::testDatabaseFile(), testing::RawConnection::Locks::Refuse);
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so it fails if another connection
        // holds it. On success the ROLLBACK gives the lock back; otherwise the probe itself would
        // shut the tool out.
        const bool writable = other.tryRun(QStringLiteral("BEGIN IMMEDIATE"));
        if (writable)
            other.tryRun(QStringLiteral("ROLLBACK"));
        return writable;
    }
};

// No message is shown while the database is held: another program that
// writes it meanwhile is not locked out, and a database that another
// program holds locked is named so, once.
TEST_F(FrequencyTuningTest, NoMessageIsShownWhileTheDatabaseIsHeld)
{
    useCard(cardConfig(SimFamily::Dataq));
    auto tool = tuning();
    tool->family = DataqCard;
    tool->minutes = 0.1;
    tool->seek();
    ASSERT_TRUE(tool->found());
    auto open = std::make_unique<MessageLeftOpen>();
    // install() takes over the ownership, so this reference is the way left to read the messages.
    // It is valid only as long as the installed prompt lives.
    MessageLeftOpen& messages = *open;
    Prompt::install(std::move(open));

    EXPECT_FALSE(tool->updateDatabase()) << "no calibration to update";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "No calibration data in the data base");
    EXPECT_TRUE(messages.shown[0].othersCouldWrite) << "the database was held while the message was open";

    testing::RawConnection holder(db::Database::testDatabaseFile());
    // The holder now plays the other program: its open write transaction makes the update fail,
    // and the ROLLBACK after the call ends it.
    holder.run(QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_FALSE(tool->updateDatabase());
    holder.run(QStringLiteral("ROLLBACK"));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_TRUE(messages.shown[1].text.startsWith("The database is not changed: "));
    // The reason may stand in the text only once, so an error passed up through several levels
    // must not repeat it.
    EXPECT_EQ(messages.shown[1].text.count(QStringLiteral("database is locked")), 1) << messages.shown[1].text.toStdString();
}

TEST_F(FrequencyTuningTest, TheCalModeHandsTheValueOutThroughTheResultFile)
{
    useCard(cardConfig(SimFamily::Dataq));
    {
        auto tool = tuning(true);
        tool->load();
        EXPECT_EQ(resultFile(), "") << "created at load";
        struct stat info {};
        ASSERT_EQ(stat(Paths::inSystem(Paths::TunedFrequencyFile).c_str(), &info), 0);
        // The mask drops the file type bits and leaves the permissions: reading and writing for
        // the owner, nothing for group and others.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        tool->unload();
        EXPECT_EQ(resultFile(), "\r\n") << "no seek: an empty line";
    }
    // A second tool starts again on the file that the first one left with an empty line. This time
    // a value is found, and unload writes it with the same line end.
    auto tool = tuning(true);
    tool->load();
    tool->family = DataqCard;
    tool->minutes = 0.1;
    tool->seek();
    ASSERT_TRUE(tool->found());
    EXPECT_FALSE(tool->canUpdate()) << "the Cal mode stores nothing";
    tool->unload();
    EXPECT_EQ(resultFile(), std::to_string(*tool->found()) + "\r\n");
}

TEST_F(FrequencyTuningTest, TheResultFileIsNeverWrittenThroughALink)
{
    const auto target = system.path() / "elsewhere";
    // The link points to a file that does not exist, so a load or unload that followed it would
    // create the target. Its absence after both calls is the proof.
    std::filesystem::create_symlink(target, Paths::inSystem(Paths::TunedFrequencyFile));
    auto tool = tuning(true);
    prompt->answer(PromptAnswer::Ok);
    tool->load();
    EXPECT_FALSE(std::filesystem::exists(target));
    // load reports the link with one message and goes on, so unload can still put a file of its
    // own in the link's place.
    EXPECT_EQ(prompt->records().size(), 1u);
    tool->unload();
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(resultFile(), "\r\n") << "the link itself is replaced";
}

TEST_F(FrequencyTuningTest, ACardTheToolDoesNotServeIsRefusedNamingTheCardsItServes)
{
    const std::string served =
        "harlol_tune serves the DATAQ and NI-DAQ cards (cardtype.txt NI) and the Exacq cards (EXACQ).  ";
    struct Case {
        std::optional<std::string> cardType; // nothing: no cardtype.txt
        std::string message;
    };
    const std::string namesNone = served + "cardtype.txt of the program folder names no card, and with neither the "
                                           "Exacq driver nor an NI-DAQ card found, the card is taken for an NI-DAQmx "
                                           "card, which is not one of them.  Nothing is sought.";
    // A missing cardtype.txt and an empty one must give the same message. An unknown word is
    // quoted in its message instead of being treated as no card.
    const Case cases[] = {
        {"MNI\r\n", served + "The card chosen in cardtype.txt of the program folder, an NI-DAQmx card (\"MNI\"), is "
                             "not one of them.  Nothing is sought."},
        {std::nullopt, namesNone},
        {"", namesNone},
        {"MNX\r\n", served + "The card word \"MNX\" of cardtype.txt in the program folder chooses no card family, "
                             "and so is not one of them.  Nothing is sought."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cardType.value_or("(no file)"));
        cards = simulated(cardConfig(SimFamily::Daqmx));
        setUpMachine(c.cardType, false);
        auto tool = tuning();
        prompt->answer(PromptAnswer::Ok);
        tool->seek(); // on the Exacq family, the window's default
        // The records of the prompt pile up over the cases, so the message of this one is the
        // last.
        EXPECT_EQ(prompt->records().back().text.toStdString(), c.message);
        EXPECT_FALSE(tool->found());
        EXPECT_FALSE(tool->seeking());
        // The refusal comes before any call to the card, so the log must be empty, without even an
        // initialisation.
        EXPECT_TRUE(cards.card->calls().entries().empty()) << "the card was touched";
    }
    EXPECT_TRUE(prompt->allAnswersUsed());
}

// The window's family is checked against the card of cardtype.txt before the
// card is touched: the operator learns which options serve that card, and the
// program stays for another choice.
TEST_F(FrequencyTuningTest, AFamilyThatIsNotTheCardOfCardtypeIsRefusedNamingTheOptionsForTheCard)
{
    const std::string niOptions = "Choose \"16 MHz (Dataq ISA Card)\" or \"20 MHz (NI E Cards)\" for it.  "
                                  "Nothing is sought.";
    const std::string exacqOption = "Choose \"20 MHz (Exacq CM Card)\" for it.  Nothing is sought.";
    const std::string exacqChosen = "The card family chosen, \"20 MHz (Exacq CM Card)\", is not the card of this "
                                    "system, an NI-DAQ or DATAQ card: ";
    const std::string niNamed = "cardtype.txt of the program folder chooses it (\"NI\").  ";
    struct Case {
        std::optional<std::string> cardType; // nothing: no cardtype.txt
        bool exacqDriverFile;
        SimCardConfig card;
        int32_t family;
        std::string message;
        std::vector<std::string> calls; // of the card, by the choice of it
        int32_t rightFamily;            // NoCard: no card of it to try
    };
    // Only the case without cardtype.txt and without the Exacq driver expects a call: device 1 has
    // to be asked before the card is known. With the driver installed the choice falls on Exacq
    // and no NI-DAQ device is asked.
    const Case cases[] = {
        {"NI\r\n", false, cardConfig(SimFamily::NiDaq), ExacqCard, exacqChosen + niNamed + niOptions, {},
         NiDaqCard},
        // An Exacq board beside it is not the card the programs use.
        {"NI\r\n", true, cardConfig(SimFamily::Exacq, 4), ExacqCard, exacqChosen + niNamed + niOptions, {},
         NoCard},
        {"EXACQ\r\n", true, cardConfig(SimFamily::Exacq, 4), DataqCard,
         "The card family chosen, \"16 MHz (Dataq ISA Card)\", is not the card of this system, an Exacq card: "
         "cardtype.txt of the program folder chooses it (\"EXACQ\").  "
             + exacqOption,
         {}, ExacqCard},
        {std::nullopt, false, cardConfig(SimFamily::NiDaq), ExacqCard,
         exacqChosen + "cardtype.txt of the program folder names no card, and NI-DAQ device 1 answers.  " + niOptions,
         {"Init_DA_Brds(1)"}, NiDaqCard},
        {"", true, cardConfig(SimFamily::Exacq, 4), NiDaqCard,
         "The card family chosen, \"20 MHz (NI E Cards)\", is not the card of this system, an Exacq card: "
         "cardtype.txt of the program folder names no card, and the Exacq driver is installed.  "
             + exacqOption,
         {}, ExacqCard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        setUpMachine(c.cardType, c.exacqDriverFile);
        // The second seek below has to find a value, so the card gets a sine.
        cards = simulated(c.card, testing::sineSignal(1.0));
        auto tool = tuning();
        tool->family = c.family;
        tool->minutes = 0.1;
        const std::size_t shown = prompt->records().size();
        prompt->answer(PromptAnswer::Ok);
        tool->seek();
        ASSERT_EQ(prompt->records().size(), shown + 1);
        EXPECT_EQ(prompt->records().back().text.toStdString(), c.message);
        EXPECT_FALSE(tool->found());
        EXPECT_FALSE(tool->seeking());
        // Checked before the second seek, whose own calls would otherwise be in the log.
        EXPECT_EQ(cards.card->calls().entries(), c.calls) << "the card was started";
        if (c.rightFamily != NoCard) {
            // The option the message names then works on the same card.
            tool->family = c.rightFamily;
            // The same tool seeks again, which shows that a refusal leaves it usable once the
            // family is changed. No further message may appear.
            tool->seek();
            EXPECT_TRUE(tool->found());
            EXPECT_EQ(prompt->records().size(), shown + 1);
        }
    }
}

TEST_F(FrequencyTuningTest, TheDemonstrationsExacqCardIsTunedToItsClock)
{
    useDemonstrationCard();
    auto tool = tuning();
    ASSERT_EQ(tool->family, ExacqCard) << "the window's default";
    tool->minutes = 1.0;
    tool->seek();
    ASSERT_TRUE(tool->found());
    // The clock runs 25 ppm fast; the seek counts the card's 30720 points a
    // second as 32000 points of 625 ticks, so it sees 30720 / 32000 of that.
    EXPECT_NEAR(*tool->found(), 20000000.0 * (1.0 + 25e-6 * 30720.0 / 32000.0), 1.0);
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(FrequencyTuningTest, ExacqWithoutItsDriverFileEndsTheProgram)
{
    // The board is there but installExacqDriver() is not called, so the missing driver file is
    // what ends the program.
    useCard(cardConfig(SimFamily::Exacq, 4));
    auto tool = tuning();
    tool->family = ExacqCard;
    prompt->answer(PromptAnswer::Ok);
    try {
        tool->seek();
        // Without this line a seek that returned normally would skip the handler, and the exit
        // code would go unchecked.
        ADD_FAILURE() << "the seek went on";
    } catch (const ProgramEndRequested& end) {
        EXPECT_EQ(end.exitCode(), 1);
    }
    EXPECT_EQ(promptTexts(), std::vector<QString> {NoExacqBoardMessage});
}

} // namespace
} // namespace harlo
