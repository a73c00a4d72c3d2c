/*
 * Drives the setup subsystem's real Qt windows with simulated mouse clicks and key presses, then
 * checks both the widgets and the state behind them. An input travels from the widget through the
 * attached views to the form models, whose rules run and change the widgets in turn, so a test can
 * act at one end and look at the other. Widgets are found by object name, which makes those names
 * part of what the tests rely on. A dialog must have been opened through the setup form or
 * setup.forms before its window can be asked for. A few tests also write pictures of the windows
 * for a person to inspect.
 */
#include "EditionIcon.h"
#include "LimitFields.h"
#include "Paths.h"
#include "QtSetupFormViews.h"
#include "SourceLink.h"
#include "SourceState.h"
#include "SubsystemFixture.h"
#include "frmMainSourceControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QIcon>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTime>

#include <fstream>

namespace harlo::testing {
namespace {

using F = SetupFormModel;
namespace lf = db::limits::field;

// The setup subsystem with its real Qt forms, offscreen; modal dialogs are
// shown without waiting, so that the test can click in them.
class SetupWidgetsTest : public SetupFolderTest {
protected:
    // The views and the subsystem need each other: setup takes the views when it is built, and the
    // views get setup.forms here, in the constructor body, when both members exist.
    SetupWidgetsTest() { views.attach(setup.forms); }

    // Finds a descendant by object name and type. It uses EXPECT because the ASSERT macros work
    // only in functions returning void; a wrong name or type is therefore reported here and null
    // goes back to the caller.
    template <typename Widget>
    Widget* child(QWidget* window, const char* name)
    {
        auto* widget = window->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A click of the mouse on the button (on the box of an option or check
    // box, whose widget may be wider than its text), once the window has
    // laid out what the last rules showed.
    void click(QAbstractButton* button)
    {
        // A failed ASSERT leaves only this function; the calling test goes on with its next line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(button->window()));
        QApplication::processEvents();
        const bool box = qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button);
        // For an option 200 wide and 20 high the click lands at (6, 10), on the box itself, where
        // the centre (100, 10) could lie beyond the text.
        const QPoint where = box ? QPoint(6, button->height() / 2) : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, where);
    }

    // Opens the setup form as for a new test and waits until it is on the screen, so that clicks
    // and visibility checks work. The window is gone once the form has unloaded; call this again
    // for a new pointer.
    frmSetup* newTest()
    {
        setup.FileAction(1);
        frmSetup* window = views.setupWindow();
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    // Saves a picture of the window into the build folder for a person to
    // look at.
    void savePicture(QWidget* window, const char* name)
    {
        window->adjustSize();
        // The preprocessor joins the macro to the literal after it, so the build must define it as
        // a quoted string. The name "frmSetup" gives a path ending in "/frmSetup.png".
        const QString path = QStringLiteral(HARLO_SETUP_TEST_PICTURES "/%1.png").arg(QLatin1String(name));
        // Saving creates no folders, so the expectation fails if the picture folder does not exist
        // or cannot be written.
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    }

    // Members are built in this order and destroyed in reverse, so the fakes and the views must
    // stand before setup, which works with them for its whole life.
    FakeNeighbours neighbours;
    FakeAnalysis analysis;
    QtSetupFormViews views{{}, false};
    SetupSubsystem setup{app, neighbours, analysis, views, false};
};

// Follows one form through a chain of clicks, where each step starts from the state the last one
// left, so the order of the blocks matters.
TEST_F(SetupWidgetsTest, ClicksOnTheSetupFormRunItsRules)
{
    frmSetup* window = newTest();
    click(child<QRadioButton>(window, "OptTClass_3"));
    EXPECT_EQ(setup.forms.frmSetup().OptTClass.selected(), 3);
    EXPECT_TRUE(child<QCheckBox>(window, "chkFixed_1")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(window, "chkFixed_0")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(window, "txtpower_0")->isEnabled());

    // Only chkFixed_1 was enabled by the class chosen above. Ticking it opens the power box, keeps
    // chkFixed_4 disabled and leaves a message in the prompt's records.
    click(child<QCheckBox>(window, "chkFixed_1"));
    EXPECT_TRUE(setup.forms.frmSetup().ticked(F::RatedPower));
    EXPECT_TRUE(child<QLineEdit>(window, "txtpower_0")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(window, "chkFixed_4")->isEnabled());
    ASSERT_FALSE(prompt->records().empty());
    EXPECT_EQ(prompt->records().back().title, "Class D for Rated Power");

    // OptFreq_1 is chosen first so that finding OptFreq_0 checked afterwards proves that the click
    // on OptTCat_2 moved the choice.
    click(child<QRadioButton>(window, "OptFreq_1"));
    click(child<QRadioButton>(window, "OptTCat_2"));
    // isVisible() is true only when the widget and its parents are shown, which newTest has made
    // sure of for the window.
    EXPECT_FALSE(child<QGroupBox>(window, "fraHarmClass")->isVisible());
    EXPECT_TRUE(child<QGroupBox>(window, "FraFlickerClass")->isVisible());
    EXPECT_TRUE(child<QRadioButton>(window, "OptFreq_0")->isChecked()) << "a click on flicker selects 50 Hz";
    EXPECT_FALSE(child<QRadioButton>(window, "OptFreq_1")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(window, "OptFreq_1")->isEnabled());

    // Clicking the selected option again keeps it selected.
    click(child<QRadioButton>(window, "OptTCat_2"));
    EXPECT_TRUE(child<QRadioButton>(window, "OptTCat_2")->isChecked());

    // The option's number in the widget name is the value the model reports, here 4; the choice
    // also leaves the Dmax list on its first entry.
    click(child<QRadioButton>(window, "OptTParam_4"));
    EXPECT_EQ(setup.forms.frmSetup().OptTParam.selected(), 4);
    EXPECT_EQ(child<QComboBox>(window, "Dmax")->currentIndex(), 0);
}

TEST_F(SetupWidgetsTest, NumberBoxesRefuseWhatTheFormRefuses)
{
    frmSetup* window = newTest();
    setup.forms.frmSetup().OptVoltage.select(2);
    // The box is enabled and shown through the model, because a disabled line edit takes no typed
    // keys.
    setup.forms.frmSetup().txtCycles.setEnabled(true);
    setup.forms.frmSetup().txtCycles.setVisible(true);
    for (const char* name : {"txttestSetup_4", "txttestSetup_5", "txtVoltage", "txtCycles"}) {
        auto* box = child<QLineEdit>(window, name);
        box->clear();
        // The keys go in one at a time: "a", "-", "," and "x" are dropped, while "1", "." and "5"
        // stay, which leaves "1.5".
        QTest::keyClicks(box, "a-,1x.5");
        EXPECT_EQ(box->text(), "1.5") << name;
    }
    // The filtered text must also have reached the model, not just the widget.
    EXPECT_EQ(setup.forms.frmSetup().txttestSetup[4].text(), "1.5");
    auto* eut = child<QLineEdit>(window, "txttestSetup_0");
    eut->clear();
    // The filter belongs to the number boxes: a description box keeps its letters, hyphen, comma
    // and spaces.
    QTest::keyClicks(eut, "EUT-1, rev. b");
    EXPECT_EQ(setup.forms.frmSetup().txttestSetup[0].text(), "EUT-1, rev. b");
}

TEST_F(SetupWidgetsTest, FocusSelectsTheTextOfADefaultBox)
{
    frmSetup* window = newTest();
    auto* comment = child<QLineEdit>(window, "txttestSetup_2");
    // The two trailing spaces are the point of the test: the text has 12 characters, and the
    // selection is to cover only the first 10.
    setup.forms.frmSetup().txttestSetup[2].setText("Mains lead  ");
    // The focus goes to another box first, so that the comment box really gains it and a focus
    // event occurs.
    child<QLineEdit>(window, "txttestSetup_0")->setFocus();
    comment->setFocus();
    // Lets the event loop run before the selection is read, so that work queued by the focus
    // change is done.
    QTest::qWait(20);
    EXPECT_EQ(comment->selectedText(), "Mains lead");
}

TEST_F(SetupWidgetsTest, ViewOnlyModeDisablesTheChoices)
{
    // Opens the same form for viewing, in place of the FileAction(1) that newTest uses.
    setup.ViewAction(1);
    frmSetup* window = views.setupWindow();
    ASSERT_NE(window, nullptr);
    // Disabling a group box disables the widgets inside it, so checking the frames covers the
    // options they hold.
    for (const char* frame : {"fraTestCat", "FraCycle", "FraFreq", "fraHarmClass", "FraLoad", "FraTestLimit",
                              "FraVoltage"})
        EXPECT_FALSE(child<QGroupBox>(window, frame)->isEnabled()) << frame;
    EXPECT_FALSE(child<QLineEdit>(window, "txttestSetup_0")->isEnabled());
    // isHidden() tells the widget's own state and does not depend on the window being on the
    // screen, so this test need not wait for it.
    EXPECT_TRUE(child<QPushButton>(window, "ComTestSetup_0")->isHidden());
    EXPECT_FALSE(child<QPushButton>(window, "ComTestSetup_4")->isHidden());
    EXPECT_FALSE(child<QPushButton>(window, "ComTestSetup_5")->isHidden());
}

// Covers two ways out of the form, the window's close box and a button. In both the model is
// unloaded at once, while the window of a clicked button outlives the click itself.
TEST_F(SetupWidgetsTest, CloseBoxAndCancelUnloadTheForm)
{
    frmSetup* window = newTest();
    window->close();
    EXPECT_FALSE(setup.forms.setupFormLoaded());
    EXPECT_TRUE(neighbours.called("UpdateUIState Close frmSetup"));

    window = newTest();
    click(child<QPushButton>(window, "ComTestSetup_1"));
    EXPECT_FALSE(setup.forms.setupFormLoaded());
    QApplication::processEvents(); // the window goes once its click has returned
    EXPECT_EQ(views.setupWindow(), nullptr);
}

TEST_F(SetupWidgetsTest, AdditionalSetupDialogFollowsItsModel)
{
    frmSetup* window = newTest();
    // The dialog does not block here, so the test goes on while it is open and can see that the
    // setup form is disabled for that time.
    click(child<QPushButton>(window, "ComTestSetup_5"));
    frmSetup2* dialog = views.additionalSetupWindow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(window->isEnabled()) << "the setup form waits for the dialog";
    // Source 2 is chosen first so that cmdVerify is seen enabled; the change to source 0 then has
    // something to switch off.
    click(child<QRadioButton>(dialog, "optPowerSource_2"));
    EXPECT_TRUE(child<QPushButton>(dialog, "cmdVerify")->isEnabled());
    click(child<QRadioButton>(dialog, "optPowerSource_0"));
    EXPECT_FALSE(child<QPushButton>(dialog, "cmdVerify")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(dialog, "chkDisFront")->isEnabled());

    // Closing the dialog drops its model, hence the null, and gives the setup form back to the
    // user. The 0 in Interface_method is the number of the source option clicked last.
    click(child<QPushButton>(dialog, "Command1"));
    EXPECT_EQ(setup.forms.additionalSetup(), nullptr);
    EXPECT_EQ(app.setup.Interface_method, 0);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(SetupWidgetsTest, TestListGridShowsTheTestsAndFollowsTheCurrentRow)
{
    // The third argument is the category: 2 shows as flicker in the first row and gives the "F" in
    // the data file name below.
    addTest(1, std::nullopt, 2);
    addTest(2, std::nullopt, 1);
    std::filesystem::create_directories(folder.path() / "data_files");
    // The temporary stream closes at the end of the statement, so the one-byte file is complete
    // before the list looks for it. The folder has to be created first, as a stream does not make
    // one.
    std::ofstream(folder.path() / "data_files" / "HARLOL_F-000001.harlo_data") << "x";
    setup.forms.showTestList("Replay");
    frmTestList* list = views.testListWindow();
    ASSERT_NE(list, nullptr);
    QTableView* grid = list->grid();
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Test #");
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "Flicker IEC61000-3-3");
    // The list opens on the last record, test 2. Since only test 1 has a file, the button's state
    // tells which row the model takes as current.
    EXPECT_FALSE(child<QPushButton>(list, "cmdReplay")->isEnabled()) << "test 2 has no data file";
    EXPECT_TRUE(child<QPushButton>(list, "cmdGetSetup")->isHidden());
    // The column is of no matter: moving the current cell to row 0 makes test 1 current, which
    // enables the button and renews the file name.
    grid->setCurrentIndex(grid->model()->index(0, 3));
    EXPECT_TRUE(child<QPushButton>(list, "cmdReplay")->isEnabled());
    EXPECT_EQ(setup.forms.testList()->dataFileName.filename(), "HARLOL_F-000001.harlo_data");
}

// The grid shows the stored date and times in the one form of every window,
// whatever the machine's language: no month-first dates, no 12-hour clock.
TEST_F(SetupWidgetsTest, TestListGridShowsDatesAndTimesInTheOneForm)
{
    // Values that a US format would change: 5 January would come out month first as 1/5, and
    // 23:04:05 as 11:04:05 PM. The single digits also show whether zeros are filled in.
    struct Row {
        QDate date;
        QTime start, end;
        const char* shownDate;
        const char* shownStart;
        const char* shownEnd;
    } rows[] = {
        {QDate(2026, 12, 14), QTime(23, 4, 5), QTime(23, 10, 0), "2026-12-14", "23:04:05", "23:10:00"},
        {QDate(2027, 1, 5), QTime(9, 5, 7), QTime(12, 0, 30), "2027-01-05", "09:05:07", "12:00:30"},
    };
    for (int i = 0; i < 2; ++i) {
        addTest(i + 1, std::nullopt, 1);
        db::Recordset tests(*database, db::Source::TestSummary);
        // addTest has just appended the record, so the last one is the one to fill with this row's
        // date and times.
        tests.moveLast();
        tests.edit();
        tests.setValue("Test_Date", rows[i].date);
        tests.setValue("Test_start", rows[i].start);
        tests.setValue("Test_end", rows[i].end);
        tests.update();
    }
    // A default-constructed QLocale holds the current default. That default applies to the whole
    // process, so it is put back at the end for the tests that follow.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    setup.forms.showTestList("None");
    frmTestList* list = views.testListWindow();
    ASSERT_NE(list, nullptr);
    const QAbstractItemModel* grid = list->grid()->model();
    EXPECT_EQ(grid->headerData(2, Qt::Horizontal).toString(), "Test Date");
    // Columns 2, 3 and 4 hold the date, the start and the end.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(grid->index(i, 2).data().toString(), rows[i].shownDate);
        EXPECT_EQ(grid->index(i, 3).data().toString(), rows[i].shownStart);
        EXPECT_EQ(grid->index(i, 4).data().toString(), rows[i].shownEnd);
    }
    list->setMinimumSize(list->size()); // the picture shows the grid at its opening size
    savePicture(list, "frmTestList");
    QLocale::setDefault(saved);
}

TEST_F(SetupWidgetsTest, FixedValuesFormTakesTheTypedValueAndStaysOpenOnARefusal)
{
    // Sets the permitted range to 75 to 600, so that 1000 is refused and 450 is taken.
    setMisc({{lf::ClassDMinPower, 75}, {lf::ClassDMaxPower, 600}});
    frmSetup* window = newTest();
    click(child<QRadioButton>(window, "OptTClass_3"));
    click(child<QCheckBox>(window, "chkFixed_1"));
    click(child<QPushButton>(window, "ComTestSetup_5"));
    ASSERT_NE(views.additionalSetupWindow(), nullptr);
    click(child<QPushButton>(views.additionalSetupWindow(), "cmdEnterValue"));
    frmFixedValues* values = views.fixedValuesWindow();
    ASSERT_NE(values, nullptr);
    EXPECT_FALSE(child<QLabel>(values, "lblFValue1_2")->isHidden()) << "rated power layout";
    EXPECT_TRUE(child<QLineEdit>(values, "txtFixedValues_3")->isHidden());

    auto* power = child<QLineEdit>(values, "txtFixedValues_0");
    power->clear();
    QTest::keyClicks(power, "1000");
    // The answer is queued before the click, because the message is raised and answered within it.
    prompt->answer(PromptAnswer::Ok);
    click(child<QPushButton>(values, "cmdOK_0"));
    EXPECT_EQ(promptTexts().back(), "\"Rated Power\" Entered values out of range");
    EXPECT_EQ(views.fixedValuesWindow(), values) << "the form stays open for correction";
    // The setup form shows the typed text even though it was refused; the range check guards the
    // closing of the dialog, not this box.
    EXPECT_EQ(child<QLineEdit>(window, "txtpower_0")->text(), "1000");

    power->clear();
    QTest::keyClicks(power, "450");
    click(child<QPushButton>(values, "cmdOK_0"));
    QApplication::processEvents();
    EXPECT_EQ(views.fixedValuesWindow(), nullptr);
    // In this layout one typed value serves all three phases. 450 is exact in a float, so
    // comparing for equality is sound.
    EXPECT_EQ(setup.state.FixedValue1, (std::array<float, 3>{450, 450, 450}));
    EXPECT_EQ(child<QLineEdit>(window, "txtpower_0")->text(), "450");
}

// The values a measuring run determined, as the run leaves them in the
// setup: a Class D rated power is W on each phase, shown under its caption
// as the operator would type it, with nothing to press but the question
// beside the window.
TEST_F(SetupWidgetsTest, MeasuredRatedPowersAreShownInWattsForEachPhase)
{
    // The state is written straight into the setup, so no form has to be filled in and no run has
    // to take place first.
    app.setup.test_class = 3;
    app.setup.D_Fixed = 1;
    app.setup.load_type = 2;
    app.setup.Fix_option = 1;
    // Whole numbers and a half are exact in a float; the boxes are to show them without needless
    // decimals, 460.0 as "460" and 430.5 as "430.5".
    setup.state.FixedValue1 = {460.0f, 400.0f, 430.5f};
    setup.state.FixedValue2 = {0.0f, 0.0f, 0.0f};
    setup.forms.showFixedValues("Got Fixed");
    frmFixedValues* values = views.fixedValuesWindow();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(child<QLabel>(values, "lblFValue1_2")->text(), "Power (Watts):");
    EXPECT_FALSE(child<QLabel>(values, "lblFValue1_2")->isHidden());
    EXPECT_TRUE(child<QLabel>(values, "lblFValue1_0")->isHidden()) << "no current layout";
    const char* shown[] = {"460", "400", "430.5"};
    for (int phase = 0; phase < 3; ++phase) {
        // The temporary byte array lives until the end of the full expression, so the name is
        // still valid while child() searches.
        auto* box = child<QLineEdit>(values, QStringLiteral("txtFixedValues_%1").arg(phase).toLatin1().constData());
        EXPECT_FALSE(box->isHidden()) << "phase " << phase;
        EXPECT_EQ(box->text(), shown[phase]) << "phase " << phase;
        // Boxes 3 to 5 are the second set, which this layout does not use: phase 0 checks
        // txtFixedValues_3, phase 2 checks txtFixedValues_5.
        EXPECT_TRUE(child<QLineEdit>(values, QStringLiteral("txtFixedValues_%1").arg(phase + 3).toLatin1().constData())
                        ->isHidden());
    }
    EXPECT_TRUE(child<QPushButton>(values, "cmdOK_0")->isHidden());
    savePicture(values, "frmFixedValues_got_fixed_class_d");
    // With the OK button hidden, the form is closed through setup.forms.
    setup.forms.closeFixedValues();
}

TEST_F(SetupWidgetsTest, HeaderEditorStoresTheTypedLinesWhenClosed)
{
    setup.showHeaderFooterEditor();
    frmHeaderFooter* editor = views.headerFooterWindow();
    ASSERT_NE(editor, nullptr);
    // The boxes count from 0 and the database fields from 1, so txtHeader_1 is stored as
    // "header2".
    auto* line2 = child<QLineEdit>(editor, "txtHeader_1");
    line2->clear();
    QTest::keyClicks(line2, "Room 4");
    // Read before the editor closes, since its widgets may go with it. This line is left unedited
    // to show that closing stores it as it stood.
    const QString line1 = child<QLineEdit>(editor, "txtHeader_0")->text();
    ASSERT_TRUE(editor->close());

    // Opened only after the editor has closed, so the check reads what was really stored and not
    // what the form still holds.
    db::Recordset table(*database, db::Source::HeaderFooter);
    table.moveLast();
    EXPECT_EQ(table.text(QStringLiteral("header1")), line1);
    EXPECT_EQ(table.text(QStringLiteral("header2")), "Room 4");
}

// F1 in the setup dialogs opens the help at the dialog's topic, as their
// Help buttons do: 20 or 300 in the setup form, 30 or 310 in the additional
// setup, by the category shown; without a help file it says there is none.
TEST_F(SetupWidgetsTest, F1OpensTheHelpTopicOfTheDialog)
{
    app.defaults.HelpFileName = "harlozarnl.chm";
    frmSetup* window = newTest();
    // A widget has the keyboard focus only in the active window, so the dialog is activated before
    // the box gets the focus. F1 goes to a line edit, as it would while the operator is typing.
    const auto pressF1 = [](QWidget* dialog, const char* focus) {
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        auto* box = dialog->findChild<QLineEdit*>(QLatin1String(focus));
        ASSERT_NE(box, nullptr) << focus;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F1);
    };
    struct Case {
        const char* category; // the option clicked in the setup form
        bool additionalSetup;  // F1 in the additional setup, else in the setup form
        const char* help;
    };
    // The category picks the base topic, 20 or 300, and the additional setup adds 10 to it, giving
    // 30 or 310. The last case goes back to the first category to show that the topic follows the
    // current choice.
    const Case cases[] = {
        {"OptTCat_1", false, "help 20"},
        {"OptTCat_2", false, "help 300"},
        {"OptTCat_2", true, "help 310"},
        {"OptTCat_1", true, "help 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + (c.additionalSetup ? " in the additional setup" : ""));
        // Cleared for each case, so that a count of 1 means this key press asked for help exactly
        // once.
        neighbours.calls.clear();
        click(child<QRadioButton>(window, c.category));
        if (c.additionalSetup) {
            click(child<QPushButton>(window, "ComTestSetup_5"));
            ASSERT_NE(views.additionalSetupWindow(), nullptr);
            pressF1(views.additionalSetupWindow(), "txtWait");
            // The dialog must be closed again, because the setup form is disabled while it is open
            // and the next case clicks in that form.
            click(child<QPushButton>(views.additionalSetupWindow(), "Command1"));
        } else {
            pressF1(window, "txttestSetup_0");
        }
        EXPECT_EQ(std::count(neighbours.calls.begin(), neighbours.calls.end(), c.help), 1) << c.help;
    }

    app.defaults.HelpFileName.clear();
    neighbours.calls.clear();
    prompt->answer(PromptAnswer::Ok);
    pressF1(window, "txttestSetup_0");
    ASSERT_FALSE(prompt->records().empty());
    EXPECT_EQ(prompt->records().back().title, "Test Set up Screen");
    EXPECT_EQ(prompt->records().back().text,
              "Unable to display Help Contents. There is no Help associated with this project.");
    // Topic 20 is the one the first category, still selected, would have opened.
    EXPECT_FALSE(neighbours.called("help 20"));
}

// Every window that the design gives the edition's icon shows the OEM
// edition's own picture as its icon; in the own edition it keeps the
// application's.
TEST_F(SetupWidgetsTest, TheOemEditionsWindowsShowItsIcon)
{
    Paths::prepareProgramFolder();
    // Kept as a QImage because images can be compared pixel by pixel, which pixmaps cannot. Both
    // sides of the comparison are taken at size 32.
    const QImage oemPicture =
        QIcon(QString::fromStdString(Paths::inProgram(Paths::OemIcon).string())).pixmap(32).toImage();
    ASSERT_FALSE(oemPicture.isNull()) << "the shipped picture of the OEM edition";

    // The link and the state are declared before the panel that is built on them, so they are
    // destroyed after it.
    SourceLink link;
    SourceState sourceState;
    std::unique_ptr<frmMainSourceControl> panel;
    // Gives the loop one way to open and close every window, although the source control panel is
    // built here and the others go through setup.forms.
    struct Window {
        const char* name;
        std::function<QWidget*()> open;
        std::function<void()> close;
    };
    const Window windows[] = {
        {"frmFixedValues", [&] { setup.forms.showFixedValues("Menu"); return views.fixedValuesWindow(); },
         [&] { setup.forms.closeFixedValues(); }},
        {"frmSetup2", [&] { setup.forms.showAdditionalSetup(); return views.additionalSetupWindow(); },
         [&] { setup.forms.closeAdditionalSetup(); }},
        {"frmTestList", [&] { setup.forms.showTestList("None"); return views.testListWindow(); },
         [&] { setup.forms.closeTestList(); }},
        {"frmHeaderFooter", [&] { setup.forms.showHeaderFooter(); return views.headerFooterWindow(); },
         [&] { setup.forms.closeHeaderFooter(); }},
        {"frmMainSourceControl",
         [&] {
             panel = std::make_unique<frmMainSourceControl>(link, sourceState);
             panel->Form_Load(app.defaults.HelpFileName);
             return panel.get();
         },
         [&] { panel.reset(); }},
    };
    // The help file's name decides the edition, so two names cover both cases, and each window is
    // opened anew for each name.
    for (const char* helpFile : {"kalto.chm", "harlozarnl.chm"}) {
        app.defaults.HelpFileName = helpFile;
        for (const Window& window : windows) {
            SCOPED_TRACE(std::string(window.name) + " with " + helpFile);
            QWidget* shown = window.open();
            ASSERT_NE(shown, nullptr);
            // A window without an icon of its own reports the application's, so windowIcon() could
            // not tell them apart. Qt sets WA_SetWindowIcon only when the window was given an icon
            // itself.
            if (oemEdition(helpFile))
                EXPECT_EQ(shown->windowIcon().pixmap(32).toImage(), oemPicture);
            else
                EXPECT_FALSE(shown->testAttribute(Qt::WA_SetWindowIcon)) << "the application's icon";
            window.close();
            // Lets a closed window finish going away before the next one is opened.
            QApplication::processEvents();
        }
    }
}

// Checks little by itself beyond the dialog opening and the files being written; its result is the
// pictures.
TEST_F(SetupWidgetsTest, PicturesOfTheSetupForms)
{
    frmSetup* window = newTest();
    savePicture(window, "frmSetup");
    click(child<QPushButton>(window, "ComTestSetup_5"));
    ASSERT_NE(views.additionalSetupWindow(), nullptr);
    savePicture(views.additionalSetupWindow(), "frmSetup2");
}

} // namespace
} // namespace harlo::testing
