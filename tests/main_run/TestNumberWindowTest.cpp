/*
 * Runs the test-number window against a database in a temporary folder and checks where an
 * accepted answer goes: into the last summary record, into the current test number, or into the
 * state for the next "Ini". The tests share currentTestNum and state with the window, so they see
 * its changes directly. Rows are written and read through a second, raw connection to the same
 * file, which shows what was stored rather than what the window holds. A test opens the window
 * with openForIni before it answers with setTestNumber. The last two tests put the frmTestNumber
 * form on top of the same window object.
 */
#include "Database.h"
#include "Prompt.h"
#include "RawConnection.h"
#include "TempFolder.h"
#include "TestNumberWindow.h"
#include "frmTestNumber.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace harlo {
namespace {

class TestNumberWindowTest : public ::testing::Test {
protected:
    void appendTest(int32_t number)
    {
        // The EUT text keeps the number the row was made with, so a row can still be recognised
        // after its test_num has been changed.
        raw.run(QStringLiteral("INSERT INTO Test_summary (test_num, EUT) VALUES (%1, 'EUT %1')").arg(number));
    }
    QStringList testNumbers() const
    {
        // Insertion order, not numeric order: the last entry is the last record, the one an answer
        // may renumber.
        QSqlQuery query = raw.run("SELECT test_num FROM Test_summary ORDER BY rowid");
        QStringList numbers;
        while (query.next())
            numbers << query.value(0).toString();
        return numbers;
    }

    // Declared first, so it is destroyed last, after the objects that use the file in it.
    harlo::testing::TempFolder folder;
    db::Database testDb{folder.path() / "test_summary.db", db::DatabaseKind::Test};
    harlo::testing::RawConnection raw{folder.path() / "test_summary.db"};
    int32_t currentTestNum = 0;
    RunState state;
    // Declared last because it is built from the database, the number and the state above, which
    // must exist before it and outlive it.
    TestNumberWindow window{testDb, currentTestNum, state};
};

TEST_F(TestNumberWindowTest, OnlyAWholeNumberFrom0To32767IsTaken)
{
    appendTest(0);
    window.openForIni(0);
    // 32768 and -1 lie just outside the range, "1.5" and "1e9" are numbers but not plain whole
    // ones, and "12 34" shows that a space inside the digits is refused although spaces around
    // them are not.
    for (const char* refused : {"", "abc", "1.5", "-1", "32768", "1e9", "12 34"}) {
        window.numBox = refused;
        const std::optional<QString> problem = window.setTestNumber();
        ASSERT_TRUE(problem.has_value()) << refused;
        EXPECT_EQ(*problem, "Please enter a whole number from 0 to 32767.");
        EXPECT_EQ(state.TestNumberPending, 1) << "the window stays open";
        EXPECT_EQ(state.TestNumberAsked, 0);
    }
    EXPECT_EQ(testNumbers(), QStringList{"0"});

    // The same row is renumbered in each round, 0 to 150 to 32767 to 0 to 7, without opening the
    // window again. Outer spaces and a plus sign are accepted but not stored.
    for (const auto& [text, stored] : {std::pair{" 150 ", "150"}, {"32767", "32767"}, {"0", "0"}, {"+7", "7"}}) {
        window.numBox = text;
        EXPECT_FALSE(window.setTestNumber().has_value()) << text;
        EXPECT_EQ(testNumbers(), QStringList{stored});
    }
}

TEST_F(TestNumberWindowTest, TheAnswerBecomesTheLastRecordsNumberAndTheWindowIsAnswered)
{
    appendTest(17);
    appendTest(0);
    // The current number equals that of the last row, so no newer test has begun and the answer
    // may replace the row's 0.
    currentTestNum = 0;
    window.openForIni(0);
    EXPECT_EQ(window.testLabel, "Please enter the highest test number:");
    EXPECT_EQ(state.TestNumberPending, 1);

    window.numBox = "150";
    EXPECT_FALSE(window.setTestNumber().has_value());
    EXPECT_EQ(testNumbers(), (QStringList{"17", "150"}));
    EXPECT_EQ(raw.single("SELECT EUT FROM Test_summary WHERE test_num = 150").toString(), "EUT 0")
        << "the last record itself, edited";
    EXPECT_EQ(currentTestNum, 0) << "the next \"Ini\" reads the number from the table";
    EXPECT_EQ(state.TestNumberAsked, 1);
    EXPECT_EQ(state.TestNumberPending, 0);
}

TEST_F(TestNumberWindowTest, WithNoTestRecordedTheAnswerIsKeptWithoutMakingUpARecord)
{
    window.openForIni(0);
    window.numBox = "150";
    EXPECT_FALSE(window.setTestNumber().has_value());
    EXPECT_EQ(raw.count("Test_summary"), 0);
    EXPECT_EQ(currentTestNum, 150) << "the first test then takes 151";
    EXPECT_EQ(state.TestNumberAsked, 1);
}

// Tests recorded while the window waits keep their numbers, also when
// "Ini" opens the window again before it is answered: the answer numbers
// only the tests after them.
TEST_F(TestNumberWindowTest, TestsRecordedWhileTheWindowWaitsKeepTheirNumbers)
{
    window.openForIni(0);
    // Stands for a test that starts between the two openings: its row and the current number both
    // become 1, so the answer 500 may change neither.
    appendTest(1);
    currentTestNum = 1;
    window.openForIni(1);
    window.numBox = "500";
    EXPECT_FALSE(window.setTestNumber().has_value());
    EXPECT_EQ(testNumbers(), QStringList{"1"});
    EXPECT_EQ(currentTestNum, 1) << "the test begun keeps its number to its end";
    EXPECT_EQ(state.AnsweredTestNumber, 500) << "the next \"Ini\" goes on from it: the next test takes 501";
    EXPECT_EQ(state.TestNumberAsked, 1);
}

// The data files of earlier tests outlive a new database: the window
// proposes the highest number among them.
TEST_F(TestNumberWindowTest, TheWindowProposesTheHighestDataFileNumber)
{
    window.openForIni(57);
    EXPECT_EQ(window.numBox, "57");
    // The proposed text is accepted as it stands. The table is empty, so 57 goes to the current
    // number and not to a row.
    EXPECT_FALSE(window.setTestNumber().has_value());
    EXPECT_EQ(currentTestNum, 57);

    QPointer<frmTestNumber> form = new frmTestNumber(window, [](bool) {});
    form->openForIni(63);
    EXPECT_EQ(form->numBox->text(), "63");
    // This form is never answered, so it does not unload itself and the test has to delete it.
    delete form;
}

TEST_F(TestNumberWindowTest, TheWindowHoldsTheTestWindowUntilANumberIsTaken)
{
    // Ownership passes to Prompt with the unique_ptr below. The raw pointer is kept only to script
    // and read the prompt, and must not be used after install(nullptr).
    auto* prompt = new ScriptedPrompt;
    Prompt::install(std::unique_ptr<Prompt>(prompt));
    prompt->answer(PromptAnswer::Ok);
    appendTest(0);
    // Each call of the form's callback is kept in order: false on opening, nothing on a refused
    // answer, true once a number is taken.
    std::vector<bool> testWindowEnabled;
    QPointer<frmTestNumber> form = new frmTestNumber(window, [&](bool on) { testWindowEnabled.push_back(on); });

    form->openForIni(0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Initialize Test Number");
    EXPECT_EQ(form->testLabel->text(), "Please enter the highest test number:");
    EXPECT_EQ(form->testLabel1->text(), "For new installation, please enter 0");
    EXPECT_EQ(form->numBox->text(), "0");
    EXPECT_EQ(testWindowEnabled, std::vector<bool>{false});

    form->numBox->setText("twelve");
    form->setTestNumber->click();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].title, "Initialize Test Number");
    EXPECT_EQ(prompt->records()[0].text, "Please enter a whole number from 0 to 32767.");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(testWindowEnabled.size(), 1u);

    form->numBox->setText("150");
    form->setTestNumber->click();
    EXPECT_EQ(testWindowEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(testNumbers(), QStringList{"150"});
    // No event loop runs here, so a deferred deletion takes effect only when its event is
    // delivered by hand. The QPointer turns null when the form is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "the window unloads itself";
    Prompt::install(nullptr);
}

} // namespace
} // namespace harlo
