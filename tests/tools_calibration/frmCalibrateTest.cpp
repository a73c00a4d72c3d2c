/*
 * Runs the calibration window, the dialog for a measured value and the equipment form as a user
 * would, through child widgets found by object name, and checks what they show, ask and store. The
 * window tests share a fixture that seeds an earlier calibration and builds one procedure; each
 * test then puts its own window on that procedure. Answers to the prompts are queued in the order
 * the run will ask for them and before the click that starts it, because the whole run happens
 * inside that click. The dialog tests install a scripted prompt of their own and send real key
 * events instead.
 */
#include "CalibrationTesting.h"
#include "Equipment.h"
#include "ExitCodes.h"
#include "frmCalibrate.h"
#include "frmEntry.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdlib>

namespace harlo {
namespace {

using testing::CalibrationTest;

// The picture's name is joined to the directory macro by literal concatenation, so the macro must
// expand to a string literal. Saving does not create a missing directory; the expectation then
// fails with the path, but the test goes on. A name used twice overwrites the first picture.
void savePicture(QWidget& widget, const char* name)
{
    const QString path = QStringLiteral(HARLO_CALIBRATION_TEST_PICTURES "/%1.png").arg(QLatin1String(name));
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

class Window : public CalibrationTest {
protected:
    void SetUp() override
    {
        // The base comes first because the seeding and the services below use what it sets up. The
        // earlier record has to be stored before a window is made, since the tests expect its
        // values in the boxes.
        CalibrationTest::SetUp();
        seedEarlierCalibration();
        procedure = std::make_unique<CalibrationProcedure>(
            CalibrationProcedure::Services {cards.drivers, printer, beeper, clock, pump});
    }
    // Finds by name and type together, so a widget of another class under the same name counts as
    // absent. Google Test's fatal assertions cannot be used in a function that returns a value, so
    // a missing widget is only reported here, and the caller gets a null pointer.
    template <typename T>
    T* child(frmCalibrate& window, const char* name)
    {
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Held by the fixture so that it outlives the windows, which are locals of the test bodies and
    // refer to it.
    std::unique_ptr<CalibrationProcedure> procedure;
};

TEST_F(Window, ShowsTheSystemFramesOfEachPhaseAndTheServiceFrameOnADoubleClick)
{
    frmCalibrate window(*procedure);
    // isVisible() is true only when the parents are shown as well, so without this the frames
    // below would all count as hidden.
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Calibration"));
    EXPECT_EQ(child<QLineEdit>(window, "txtUI_0")->text(), QStringLiteral("PA-1234"));
    EXPECT_TRUE(child<QGroupBox>(window, "fraImpVal_0")->isVisible());
    EXPECT_FALSE(child<QGroupBox>(window, "fraImpVal_1")->isVisible());
    EXPECT_EQ(child<QLineEdit>(window, "txtR_0")->text(), QStringLiteral("100")) << "European R of the last record";
    EXPECT_FALSE(child<QPushButton>(window, "Command2")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(window, "Frame2")->isVisible());
    savePicture(window, "frmCalibrate_single_phase");

    child<QRadioButton>(window, "opHARLO_sys_1")->click();
    // The click reaches the procedure itself, not just the frames, and the R box of the frame that
    // appears carries the three-phase value.
    EXPECT_TRUE(procedure->threePhase());
    EXPECT_FALSE(child<QGroupBox>(window, "fraImpVal_0")->isVisible());
    EXPECT_TRUE(child<QGroupBox>(window, "fraImpVal_1")->isVisible());
    EXPECT_EQ(child<QLineEdit>(window, "txtR_1")->text(), QStringLiteral("108")) << "three-phase European R";
    savePicture(window, "frmCalibrate_three_phase");

    child<QRadioButton>(window, "opCT_2")->click();
    EXPECT_TRUE(child<QLineEdit>(window, "txtScale")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(window, "txtScale")->text(), QStringLiteral("10"));
    // The double click is delivered to the window itself near its corner, not to one of the boxes
    // in it. Frame2 was checked as hidden above, so this click is what brings it up.
    QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(child<QGroupBox>(window, "Frame2")->isVisible());
    savePicture(window, "frmCalibrate_service_frame");
}

TEST_F(Window, TheOemEditionRelabelsFourCaptions)
{
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before the window's constructor runs. Binary mode keeps the line end exactly as written.
    std::ofstream(Paths::inProgram(Paths::DestinationFile), std::ios::binary) << "TAMBREL\r\n";
    frmCalibrate window(*procedure);
    EXPECT_EQ(child<QLabel>(window, "Label4")->text(), QStringLiteral("Kerrow serial number: "));
    EXPECT_EQ(child<QGroupBox>(window, "fraHARLO")->title(), QStringLiteral("Pellor system"));
    EXPECT_EQ(child<QRadioButton>(window, "optImp_0")->text(), QStringLiteral("No Dravik power source"));
    EXPECT_EQ(child<QRadioButton>(window, "optImp_2")->text(), QStringLiteral("Lumet included in the Kerrow"));
    EXPECT_EQ(child<QRadioButton>(window, "optImp_1")->text(), QStringLiteral("External Lumet exists"));
}

TEST_F(Window, AScriptedCalibrationRunsFromTheAnswersAlone)
{
    testing::ScopedEnv scripted {"HARLO_PROMPT", "scripted"};
    frmCalibrate window(*procedure);
    window.show();
    answerCalibrationStart();
    prompt->answerInput(QStringLiteral("230"));
    prompt->answerInput(QString()); // refused: the same prompt again
    // The refusal of the empty entry is a message that takes an answer of its own. Without this
    // one the queue would be out of step with the questions, and the next reading would meet the
    // message instead of the repeated prompt.
    prompt->answer(PromptAnswer::Ok);
    prompt->answerInput(QStringLiteral("5"));
    prompt->answerInput(QStringLiteral("5"));
    prompt->answerInput(QStringLiteral("5"));
    child<QLineEdit>(window, "txtFDura")->setText(QStringLiteral("0.2"));
    child<QPushButton>(window, "Command1")->click();
    // Enabled straight after the click, which shows that the calibration had finished when click()
    // returned.
    ASSERT_TRUE(child<QPushButton>(window, "Command2")->isEnabled());
    std::vector<QString> entries;
    for (const auto& record : prompt->records()) {
        // Cutting at 40 characters keeps the comparison to the start of each prompt. "Please set
        // the current to between 25 and" is exactly 40 long, while the one with 8 has one digit
        // fewer and so keeps the space after "and". The four channels give five entries, because
        // the prompt for 25 was asked twice.
        if (record.kind == ScriptedPrompt::Kind::Input)
            entries.push_back(record.title + QStringLiteral(": ") + record.text.left(40));
    }
    EXPECT_EQ(entries, (std::vector<QString> {
                           QStringLiteral("Enter measured value: Please set the power source to 230 volts"),
                           QStringLiteral("Enter measured value: Please set the current to between 25 and"),
                           QStringLiteral("Enter measured value: Please set the current to between 25 and"),
                           QStringLiteral("Enter measured value: Please set the current to between 8 and "),
                           QStringLiteral("Enter measured value: Please set the current to between 2 and "),
                       }));
    savePicture(window, "frmCalibrate_calibrated");

    // Answers the message that Accept raises; allAnswersUsed() below proves that it was asked.
    prompt->answer(PromptAnswer::No);
    child<QPushButton>(window, "Command2")->click();
    // The seeded record and the accepted one. The same count after close() shows that closing the
    // window does not store the calibration a second time.
    EXPECT_EQ(calibrateRecords(), 2);
    EXPECT_TRUE(prompt->allAnswersUsed());
    window.close();
    EXPECT_EQ(calibrateRecords(), 2);
}

// Meter readings of 0, below 0, not a number or no number at all give no
// gain: each is refused where it is typed, naming the channel, and the same
// prompt comes again, so that no channel is stored with a factor of 0.
TEST_F(Window, AScriptedReadingThatGivesNoGainIsRefusedNamingTheChannel)
{
    testing::ScopedEnv scripted {"HARLO_PROMPT", "scripted"};
    frmCalibrate window(*procedure);
    window.show();
    answerCalibrationStart();
    prompt->answerInput(QStringLiteral("230"));
    // A scripted answer arrives as a whole text, so the minus sign and the letters reach the
    // check. Typed into the dialog they would be dropped key by key.
    const std::vector<QString> refused {QStringLiteral("0"), QStringLiteral("-230"), QStringLiteral("nan"),
                                        QStringLiteral("."), QStringLiteral("0.000")};
    for (const QString& reading : refused) {
        prompt->answerInput(reading);
        prompt->answer(PromptAnswer::Ok);
    }
    // Row 0 took the 230 volts and the refused readings were all given to row 1, so the first 5
    // answers row 1's repeated prompt and the other two go to rows 2 and 3.
    for (int row = 1; row < 4; ++row)
        prompt->answerInput(QStringLiteral("5"));
    child<QLineEdit>(window, "txtFDura")->setText(QStringLiteral("0.2"));
    child<QPushButton>(window, "Command1")->click();
    ASSERT_TRUE(child<QPushButton>(window, "Command2")->isEnabled());
    EXPECT_TRUE(prompt->allAnswersUsed());

    std::vector<QString> refusals;
    for (const auto& record : prompt->records()) {
        // Both tests are needed: the input prompts carry the same title, and the run raises other
        // messages besides the refusals.
        if (record.kind == ScriptedPrompt::Kind::Message && record.title == QStringLiteral("Enter measured value"))
            refusals.push_back(record.text);
    }
    std::vector<QString> expected;
    for (const QString& reading : refused)
        expected.push_back(QStringLiteral("The reading of channel 1 (phase 1 high range current) must be a number "
                                          "above 0, not \"%1\".  Please try again")
                               .arg(reading));
    EXPECT_EQ(refusals, expected);
    for (int row = 0; row < 4; ++row) {
        // The grid delivers its display text, and a text that is no number converts to 0, so an
        // empty factor fails the comparison as well.
        const QVariant factor = procedure->grid().data(procedure->grid().index(row, CalibrationProcedure::FactorColumn));
        EXPECT_GT(factor.toString().toDouble(), 0.5) << "row " << row;
    }
}

// Tab position 4: after a calibration the fifth stop of the Tab key, from
// the first box on, is Accept.
TEST_F(Window, AfterACalibrationAcceptIsTheFifthStopOfTheTabKey)
{
    frmCalibrate window(*procedure);
    window.show();
    answerCalibrationStart();
    for (const char* value : {"230", "5", "5", "5"})
        prompt->answerInput(QLatin1String(value));
    child<QLineEdit>(window, "txtFDura")->setText(QStringLiteral("0.2"));
    child<QPushButton>(window, "Command1")->click();
    ASSERT_TRUE(child<QPushButton>(window, "Command2")->isEnabled());

    window.activateWindow();
    // Qt reports a focus widget only for an active window, so the Tab keys must wait until the
    // window system has activated this one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    child<QLineEdit>(window, "txtUI_0")->setFocus();
    const auto focused = [] {
        const QWidget* widget = QApplication::focusWidget();
        return widget ? widget->objectName().toStdString() : std::string("(none)");
    };
    std::vector<std::string> stops {focused()};
    // Each key goes to the widget that has the focus at that moment. If the focus is lost the loop
    // ends early, and the shorter list fails the comparison instead of a key being sent to a null
    // widget.
    for (int tab = 0; tab < 4 && QApplication::focusWidget(); ++tab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.push_back(focused());
    }
    EXPECT_EQ(stops, (std::vector<std::string> {"txtUI_0", "txtUI_1", "txtUI_2", "Command1", "Command2"}));
    savePicture(window, "frmCalibrate_accept_focused");
}

// Where no one sees the windows and no script answers them, the
// calibration stops at its first question, which goes to standard error,
// and ends as not done, instead of waiting for ever on the equipment list.
// (A watchdog ends a child that waits.)
TEST_F(Window, OffscreenWithoutAnswersTheCalibrationEndsAtItsFirstQuestion)
{
    // In this style the child process starts the test program anew and repeats this test up to the
    // statement below, instead of going on from a bare fork of a process in which Qt is already
    // running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    frmCalibrate window(*procedure);
    window.show();
    // The exit code tells the outcomes apart: 99 means that the child was still waiting after 60
    // seconds, 0 that the click returned, and ExitFailed that it stopped at the question, whose
    // text must also be found on standard error. A dialog that waits runs an event loop, so the
    // timer can fire inside it.
    EXPECT_EXIT(
        {
            unsetenv("HARLO_PROMPT");
            Prompt::install(nullptr);
            ProgramEnd::install(nullptr);
            QTimer::singleShot(60000, [] { std::_Exit(99); });
            window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(ExitFailed), "Please set the source to be 230 volt at 50 Hz");
}

// The dialog of row 5 on the screen, its messages answered from a script.
class ScriptedEntryDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto scripted = std::make_unique<ScriptedPrompt>();
        // The raw pointer is taken before ownership moves to Prompt, and may be used only while
        // this prompt stays installed, which is until TearDown().
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
        dialog.show();
        box = dialog.findChild<QLineEdit*>(QStringLiteral("txtValue"));
        ASSERT_NE(box, nullptr);
    }
    void TearDown() override { Prompt::install(nullptr); }

    ScriptedPrompt* prompt = nullptr;
    frmEntry dialog {5};
    QLineEdit* box = nullptr;
};

TEST_F(ScriptedEntryDialog, KeepsOnlyDigitsAndPointsAndRefusesAnEmptyEntry)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enter measured value"));
    // Row 5 is the second of phase 2's four channels, a high range current like row 1, so both ask
    // with the same text.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblValue"))->text(), frmEntry::promptText(1));
    savePicture(dialog, "frmEntry");

    prompt->answer(PromptAnswer::Ok);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(prompt->records().back().text, QStringLiteral("Invalid data entry.  Please try again"));
    EXPECT_TRUE(dialog.isVisible());

    // The minus sign, the letter and the space are dropped as they are typed, leaving "25.01". The
    // Backspace then takes off the 1, and "25.0" is delivered as 25.
    QTest::keyClicks(box, QStringLiteral("-2a5.0 1"));
    EXPECT_EQ(box->text(), QStringLiteral("25.01"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.value(), std::optional<float>(25.0f));

    // Reading stops at a second point, so "1.2.3" gives 1.2. The results are compared exactly, so
    // "4.98" must come out as the very float that the literal gives.
    struct Case {
        const char* text;
        std::optional<float> value;
    } cases[] = {{"", std::nullopt},  {"230", 230.0f},        {"4.98", 4.98f},        {"1.2.3", 1.2f},
                 {".", std::nullopt}, {"0", std::nullopt},    {"0.000", std::nullopt}, {"-230", std::nullopt},
                 {"nan", std::nullopt}, {"inf", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(frmEntry::entryValue(QLatin1String(c.text)), c.value) << c.text;
}

// A reading from which no gain follows is refused where it is typed, naming
// the channel, and the dialog stays open for another.
TEST_F(ScriptedEntryDialog, RefusesAReadingOf0NamingTheChannel)
{
    prompt->answer(PromptAnswer::Ok);
    QTest::keyClicks(box, QStringLiteral("0.0"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(prompt->records().back().text,
              QStringLiteral("The reading of channel 5 (phase 2 high range current) must be a number above 0, not "
                             "\"0.0\".  Please try again"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.value(), std::nullopt);
    // The refused text is still in the box, so the 1 is appended to "0.0" and makes "0.01".
    QTest::keyClicks(box, QStringLiteral("1"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.value(), std::optional<float>(0.01f));
}

// The dialog has no Cancel: Escape leaves it open wherever the focus is, and
// only its close box delivers nothing.
TEST(EntryDialog, EscapeLeavesItOpen)
{
    frmEntry dialog(0);
    dialog.show();
    // A QDialog closes on Escape by default, and a child that does not use the key passes it up to
    // the dialog, so the box and the button are both tried.
    for (const char* name : {"txtValue", "Command1"}) {
        QWidget* focus = dialog.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(focus, nullptr) << name;
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << name;
    }
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.value(), std::nullopt);
}

TEST_F(Window, TheEquipmentFormEditsTheListInItsGrid)
{
    Equipment form(db::Database::calibrationDatabaseFile());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Equipment Used"));
    QAbstractItemModel* model = form.grid()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Item #"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Purpose"));
    ASSERT_TRUE(model->insertRows(model->rowCount(), 1));
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("Fluke 8846A")));
    savePicture(form, "Equipment");
    // A store opened separately on the same database file, while the form is still open, shows
    // that the edit was written without any closing or saving step.
    CalibrationStore store(db::Database::calibrationDatabaseFile());
    ASSERT_EQ(store.equipment().size(), 1u);
    EXPECT_EQ(store.equipment()[0][1], QStringLiteral("Fluke 8846A"));
}

} // namespace
} // namespace harlo
